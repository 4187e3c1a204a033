#include "MOXDqDemo.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "MOXDqCommands.h"
#include "MOXDqContent.h"
#include "MOXDqFailure.h"
#include "MOXDqHost.h"
#include "MOXDqPaths.h"
#include "MOXDqReportTree.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqCheckWeights.h"
#include "MOXDictionary.h"

namespace fs = std::filesystem;

namespace {

// Puts the data folder back as it was when the demo made the database.
class DataFolderTidy {
 public:
  DataFolderTidy() : mDatabase(MOXDqPaths::EmbeddedDatabase()) {
    std::error_code error;
    mHadDatabase = mDatabase.empty() || fs::exists(mDatabase, error);
    mHadFolder = mDatabase.empty() || fs::exists(mDatabase.parent_path(), error);
  }
  // Only once the server has stopped.
  void Tidy() const {
    if (mHadDatabase) return;
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(mDatabase.string() + suffix, error);
    if (!mHadFolder && fs::is_empty(mDatabase.parent_path(), error)) fs::remove(mDatabase.parent_path(), error);
  }

 private:
  fs::path mDatabase;
  bool mHadDatabase = true;
  bool mHadFolder = true;
};

// The first id of the content's first element: the top-level reference the checks ran on.
std::string TopReferenceOf(const std::string& iContent) {
  const std::string text = MOXDqContent::WithoutBackslashes(iContent);
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0) return {};
  std::string key = document.MemberBegin()->name.GetString();
  key.erase(0, key.find_first_not_of('/'));
  return key.substr(0, key.find('/'));
}

// The session's profile against which the content finds the most checks, rebuilt locally.
MOXDqSession::Profile BestProfile(const MOXDqSession& iSession, const std::string& iContent) {
  MOXDqResultServices services;
  MOXDqSession::Profile best;
  int bestCount = -1;
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
  for (const MOXDqSession::Profile& profile : iSession.Profiles()) {
    const MOXIQualityProfile_var loaded = MOXDqSession::LoadProfile(profile.id);
    if (!loaded) continue;
    const MOXIDesignQualityResult_var result = MOXDqResultServices::NewResult("demo", "A");
    result->SetDesignQualityResultContent(MOXUnicodeString(iContent));
    MOXDqCheckWeights weights(iContent);
    const MOXDqReportTree tree = MOXDqReportTree::Copy(services.BuildTree(result, loaded), utilities, weights);
    const int count = tree.Totals().passed + tree.Totals().failed + tree.Totals().other;
    if (count > bestCount) {
      best = profile;
      bestCount = count;
    }
  }
  if (bestCount < 0) throw MOXDqFailure::Usage("the session " + iSession.File().string() + " holds no quality profile");
  return best;
}

std::string Quoted(const std::string& iText) {
  return iText.find_first_of(" \"'$\\") == std::string::npos ? iText : "'" + iText + "'";
}

}  // namespace

void MOXDqDemo::Heading(int iStep, const std::string& iWhat, const std::string& iCommand) {
  mOut << (iStep > 1 ? "\n" : "") << "== " << iStep << ". " << iWhat << " ==\n$ moxdq " << iCommand << "\n";
}

int MOXDqDemo::Run() {
  const DataFolderTidy tidy;
  auto commands = std::make_unique<MOXDqCommands>(mOut);
  commands->UseGlobalOptions(mOptions);
  const auto finish = [&] {
    const bool embedded = commands->HasEmbeddedServer();
    commands.reset();  // stops the embedded server before its files go
    if (embedded) tidy.Tidy();
  };
  try {
    Story(*commands);
  } catch (...) {
    if (!commands->LastCreated().empty()) {
      // Leave nothing behind on the server: the created result goes again.
      try {
        commands->Services().Delete(MOXDqResultServices::NewResult(commands->LastCreated(), "A"));
      } catch (const MOXDqFailure&) {
      }
    }
    finish();
    throw;
  }
  finish();
  return 0;
}

void MOXDqDemo::Story(MOXDqCommands& ioCommands) {
  ioCommands.Host();
  MOXDqSession& session = ioCommands.Session();
  const fs::path contentFile = session.File().parent_path() / "result-content.json";
  const std::string content = MOXDqContent::Read(contentFile.string());
  const std::string referenceId = TopReferenceOf(content);
  const MOXBaseUnknown_var reference = session.Object(referenceId);
  const MOXDqSession::Profile profile = BestProfile(session, content);

  MOXDqOptions step = mOptions;
  step.json = false;
  const auto run = [&](MOXDqCommand iCommand) {
    step.command = iCommand;
    ioCommands.Run(step);
  };

  const std::string label = MOXDqSession::Label(reference);
  step.title = "Demo check of " + label;
  step.profile = profile.name;
  step.contentFile = contentFile.string();
  step.attach = equal_to(session.Object(label), reference) ? label : referenceId;
  Heading(1, "Create a result and attach it to " + MOXDqSession::Describe(reference),
          "create --title " + Quoted(step.title) + " --profile " + Quoted(profile.name) + " --content " +
              Quoted(step.contentFile) + " --attach " + Quoted(step.attach));
  run(MOXDqCommand::Create);
  const std::string name = ioCommands.LastCreated();

  // Later steps name the reference as a user would, by its PLM_ExternalID, when that is unambiguous.
  const std::string byName = equal_to(session.Object(label), reference) ? label : referenceId;
  const std::string shown = Quoted(byName);
  step.object = byName;
  step.profile.clear();
  Heading(2, "List the results attached to it", "list " + shown);
  run(MOXDqCommand::List);

  Heading(3, "The latest of them", "latest " + shown);
  run(MOXDqCommand::Latest);

  step.resultName = name;
  step.revision = "A";
  step.attachedTo = byName;
  step.weightOf = MOXDqWeightOf::Context;
  Heading(4, "The weight that the result records for its context", "weight " + name + " --on " + shown);
  run(MOXDqCommand::Weight);

  Heading(5, "The report tree rebuilt against " + profile.name, "tree " + name + " --on " + shown);
  run(MOXDqCommand::Tree);

  Heading(6, "Delete the result", "delete " + name);
  run(MOXDqCommand::Delete);
  Heading(7, "Nothing is attached any more", "list " + shown);
  run(MOXDqCommand::List);
  mOut << "\ndemo finished: the result it made is deleted again\n";
}
