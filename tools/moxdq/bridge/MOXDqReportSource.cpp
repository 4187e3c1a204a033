/*
 * Works for one object and one optional profile, both fixed at construction: it lists the object's
 * results by date, rebuilds one into a report, and sums up the whole history. An unknown object or
 * profile name therefore fails in the constructor, before a result is asked for. TryBuild returns
 * nothing when no profile can be loaded; Build turns that into a failure, History into an entry
 * without a score.
 */
#include "MOXDqReportSource.h"

#include <algorithm>

#include "MOXDictionary.h"
#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqReportPipeline.h"
#include "MOXDqResultRow.h"
#include "MOXDqResultServices.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXTextEscape.h"

MOXDqReportSource::MOXDqReportSource(MOXDqContext& ioContext, const std::string& iAttachedTo, const std::string& iProfile)
    : mContext(ioContext), mSession(ioContext.Session()), mObject(ioContext.Session().Object(iAttachedTo)) {
  if (!iProfile.empty()) mChosen = mSession.FindProfile(iProfile);
}

MOXIDesignQualityResult_var MOXDqReportSource::Fetch(const std::string& iName, const std::string& iRevision) {
  return mContext.Services().Fetch(iName, iRevision, mObject, On());
}

std::vector<MOXIDesignQualityResult_var> MOXDqReportSource::Attached() {
  std::vector<MOXIDesignQualityResult_var> results = mContext.Services().List(mObject, nullptr, mChosen ? mChosen->id : "");
  // Pairs each result with its date, so that rows are not read again in every comparison. An empty
  // date sorts before the dated ones, and the stable sort keeps results of equal date in the order
  // List gave them.
  std::vector<std::pair<std::string, MOXIDesignQualityResult_var>> dated;
  for (const MOXIDesignQualityResult_var& result : results) dated.emplace_back(MOXDqResultRow::From(result).createdIso, result);
  std::stable_sort(dated.begin(), dated.end(), [](const auto& iLeft, const auto& iRight) { return iLeft.first < iRight.first; });
  results.clear();
  for (auto& [date, result] : dated) results.push_back(std::move(result));
  return results;
}

std::optional<MOXDqReport> MOXDqReportSource::TryBuild(const MOXIDesignQualityResult_var& iResult) {
  const MOXDqResultRow row = MOXDqResultRow::From(iResult);
  MOXDqReport report;
  MOXDqReport::Heading& heading = report.heading;
  heading.resultName = row.name;
  heading.revision = row.revision;
  heading.title = row.title;
  heading.owner = row.owner;
  heading.created = row.createdIso;
  heading.objectLabel = MOXDqSession::Label(mObject);
  heading.objectId = MOXDqSession::PhysicalId(mObject);

  MOXIQualityProfile_var profile;
  if (mChosen) {
    heading.profileId = mChosen->id;
    profile = MOXDqSession::LoadProfile(mChosen->id);
  } else {
    heading.profileId = row.profile;
    MOXBaseUnknown_var loaded;
    iResult->GetProfile(loaded);
    profile = MOXIQualityProfile_var(loaded);
  }
  // The heading filled so far is dropped with the report: without a profile there is nothing to
  // rebuild the tree against.
  if (!profile) return std::nullopt;
  heading.profileName = profile->GetName().UTF8();

  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  // The content and the tree are handed over as callbacks, so the pipeline decides when each is
  // fetched. They capture locals of this method by reference and must not be kept after it
  // returns.
  MOXDqReportPipeline::Make([&](MOXUnicodeString& oContent) { iResult->GetDesignQualityResultContent(oContent); },
                            [&] { return mContext.Services().BuildTree(iResult, profile); }, utilities, report);
  return report;
}

MOXDqReport MOXDqReportSource::Build(const MOXIDesignQualityResult_var& iResult) {
  std::optional<MOXDqReport> report = TryBuild(iResult);
  if (!report) {
    // The result came from the server, so this is not bad input: requests were sent.
    const std::string wanted = mChosen ? mChosen->id : MOXDqResultRow::From(iResult).profile;
    // Names the profile that was looked for: the chosen one, or else the result's own, which may
    // be empty.
    throw MOXDqFailure::Operation("the session " + mSession.File().string() + " has no profile " +
                                  (wanted.empty() ? std::string("for this result") : MOXTextEscape::ForTerminal(wanted)) +
                                  ": choose one with --profile");
  }
  return std::move(*report);
}

std::vector<MOXDqReportSource::Entry> MOXDqReportSource::History() {
  std::vector<Entry> history;
  for (const MOXIDesignQualityResult_var& result : Attached()) {
    const MOXDqResultRow row = MOXDqResultRow::From(result);
    // Added before the rebuild, so a result without a loadable profile keeps its place in the
    // history.
    Entry& entry = history.emplace_back();
    entry.name = row.name;
    entry.revision = row.revision;
    entry.created = row.createdIso;
    entry.profileId = mChosen ? mChosen->id : row.profile;
    entry.profileName = mSession.ProfileName(entry.profileId);
    // One report at a time: a long history of large results never holds more than one.
    if (const std::optional<MOXDqReport> report = TryBuild(result)) {
      entry.score = report->Totals().Score();
      entry.checks = report->Totals().Checks();
    }
  }
  return history;
}
