#include "MOXDqDemo.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "MOXDictionary.h"
#include "MOXDqCommandLine.h"
#include "MOXDqContent.h"
#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqHost.h"
#include "MOXDqReport.h"
#include "MOXDqReportBuilder.h"
#include "MOXDqReportWeights.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXOmxJsonObject.h"
#include "MOXResultContentText.h"
#include "MOXTextEscape.h"

namespace fs = std::filesystem;

namespace {

// The first id of the content's first element: the top-level reference the checks ran on. Read by
// the host's reader, as the library reads a content.
std::string TopReferenceOf(const std::string& iContent) {
  MOXOmxJsonObject document;
  if (MOXFailed(document.LoadFromStringWithout(iContent, MOXResultContentText::kRemovedByte))) return {};
  std::string key;
  document.VisitMembers([&](std::string_view iName, const MOXOmxJsonObject*) {
    key = iName;
    return false;
  });
  key.erase(0, key.find_first_not_of('/'));
  return key.substr(0, key.find('/'));
}

// A file as a user in the current folder types it: relative when it lies below that folder (so that
// a printed line shows no one's home folder), absolute otherwise.
std::string AsTyped(const fs::path& iFile) {
  std::error_code error;
  const fs::path absolute = fs::absolute(iFile, error).lexically_normal();
  const fs::path here = fs::current_path(error);
  if (error) return iFile.string();
  const fs::path relative = absolute.lexically_relative(here);
  if (relative.empty() || *relative.begin() == "..") return absolute.string();
  return relative.string();
}

// The session's profile against which the content finds the most checks, rebuilt locally.
MOXDqSession::Profile BestProfile(const MOXDqSession& iSession, const std::string& iContent) {
  MOXDqResultServices services;
  MOXDqSession::Profile best;
  int bestCount = -1;
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  for (const MOXDqSession::Profile& profile : iSession.Profiles()) {
    const MOXIQualityProfile_var loaded = MOXDqSession::LoadProfile(profile.id);
    if (!loaded) continue;
    const MOXIDesignQualityResult_var result = MOXDqResultServices::NewResult("demo", "A");
    result->SetDesignQualityResultContent(MOXUnicodeString(iContent));
    // Only the checks are counted: their weights do not matter here.
    MOXDqReportWeights noWeights{std::string_view()};
    MOXDqReport report;
    MOXDqReportBuilder::Build(services.BuildTree(result, loaded), utilities, noWeights, report);
    const int count = report.Totals().Checks();
    if (count > bestCount) {
      best = profile;
      bestCount = count;
    }
  }
  if (bestCount < 0) throw MOXDqFailure::Usage("the session " + iSession.File().string() + " holds no quality profile");
  return best;
}

// As a POSIX shell reads it back.
std::string Quoted(const std::string& iText) {
  if (!iText.empty() && iText.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                "-_./:=+,@%") == std::string::npos)
    return iText;
  std::string quoted = "'";
  for (const char c : iText) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// A folder of the demo's own for its report, made anew (never a name another user could have
// prepared) and left for the reader; the temporary folder's cleaner removes it in time.
fs::path MOXDqDemo::ReportFolder() {
  std::string pattern = (fs::temp_directory_path() / "moxdq-demo-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw MOXDqFailure::Operation("cannot make a folder for the demo's report in " + fs::temp_directory_path().string() +
                                  ": " + std::strerror(errno));
  return pattern;
}

std::vector<MOXDqDemo::Step> MOXDqDemo::Story() {
  mContext.Host();  // the plugin, for choosing the profile
  MOXDqSession& session = mContext.Session();
  const fs::path contentFile = session.File().parent_path() / "result-content.json";
  const std::string content = MOXDqContent::Read(contentFile.string());
  const std::string referenceId = TopReferenceOf(content);
  const MOXBaseUnknown_var reference = session.Object(referenceId);
  const MOXDqSession::Profile profile = BestProfile(session, content);
  // The reference is named as a user would, by its PLM_ExternalID, when that is unambiguous.
  const std::string label = MOXDqSession::Label(reference);
  const std::string object = equal_to(session.Object(label), reference) ? label : referenceId;

  // The lines name the session when the demo was given one, so that they do the same when typed. The
  // server is the demo's own (its --url, Url or the embedded one): an address may carry a password,
  // and the security context is never shown.
  std::vector<std::string> global;
  if (const auto& file = mContext.Global().session) global.insert(global.end(), {"--session", *file});
  const auto line = [&](std::vector<std::string> iArguments) {
    iArguments.insert(iArguments.begin(), global.begin(), global.end());
    return iArguments;
  };
  const std::string result = kCreatedResult;
  std::vector<Step> story{
      {"Create a result and attach it to " + MOXDqSession::Describe(reference),
       line({"create", "--title", "Demo check of " + label, "--profile", profile.name, "--content", AsTyped(contentFile),
             "--attach", object})},
      {"List the results attached to it", line({"list", object})},
      {"The latest of them", line({"latest", object})},
      {"The weight that the result records for its context", line({"weight", result, "--on", object})},
      {"The report tree rebuilt against " + profile.name, line({"tree", result, "--on", object})},
      {"The quality report as one HTML page, to open in a browser",
       line({"report", result, "--on", object, "--format", "html", "--output", kReportFile})},
      {"Delete the result", line({"delete", result}), true},
      {"Nothing is attached any more", line({"list", object})},
  };
  // Kept: the story ends before the delete, with the result still attached.
  if (mKeep) story.resize(story.size() - 2);
  return story;
}

void MOXDqDemo::RunStep(int iNumber, const Step& iStep) {
  std::vector<std::string> arguments = iStep.arguments;
  for (std::string& argument : arguments)
    if (argument == kCreatedResult && !mContext.Created().empty()) argument = mContext.Created().back();
    else if (argument == kReportFile) argument = (ReportFolder() / "demo-report.html").string();
  std::ostream& out = mContext.Out();
  out << (iNumber > 1 ? "\n" : "") << "== " << iNumber << ". " << iStep.heading << " ==\n$ moxdq";
  for (const std::string& argument : arguments) out << " " << Quoted(argument);
  out << "\n";
  const std::optional<MOXDqCommandLine::Parsed> parsed = MOXDqCommandLine::Parse(arguments, out);
  if (!parsed) return;
  mContext.SetJson(parsed->global.json);
  parsed->run(mContext);
}

int MOXDqDemo::Run() {
  const std::vector<Step> steps = Story();
  const std::size_t madeBefore = mContext.Created().size();
  bool deleted = false;
  try {
    int number = 0;
    for (const Step& step : steps) {
      RunStep(++number, step);
      deleted = deleted || step.deletesTheResult;
    }
  } catch (...) {
    // Leave nothing of the demo's behind on the server: its result goes again.
    if (!deleted)
      for (std::size_t i = madeBefore; i < mContext.Created().size(); ++i) {
        try {
          mContext.Services().Delete(MOXDqResultServices::NewResult(mContext.Created()[i], "A"));
        } catch (const MOXDqFailure&) {
        }
      }
    throw;
  }
  if (mKeep) {
    const std::string kept = mContext.Created().size() > madeBefore ? mContext.Created().back() : std::string("(none)");
    mContext.Out() << "\ndemo finished: its result " << MOXTextEscape::ForTerminal(kept)
                   << " stays (--keep); `moxdq ui` shows it in a browser, `moxdq delete " << MOXTextEscape::ForTerminal(kept)
                   << "` removes it\n";
    return 0;
  }
  mContext.Out() << "\ndemo finished: the result it made is deleted again; everything else is as it was\n";
  return 0;
}
