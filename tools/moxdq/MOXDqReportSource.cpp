/*
 * Turns the results stored on an object into reports and a dated history of scores. Attached lists
 * and sorts the results, TryBuild rebuilds one of them against a chosen profile or the result's
 * own, and Build and History both go through TryBuild. A missing profile ends Build with a failure
 * but leaves History with an entry without a score. A chosen profile is loaded from the current
 * session, so one must be set by then.
 */
#include "MOXDqReportSource.h"

#include <algorithm>

#include "MOXDictionary.h"
#include "MOXDqContent.h"
#include "MOXDqEscape.h"
#include "MOXDqFailure.h"
#include "MOXDqReportBuilder.h"
#include "MOXDqReportWeights.h"
#include "MOXDqResultRow.h"
#include "MOXDqResultServices.h"

std::optional<MOXDqSession::Profile> MOXDqReportSource::Chosen(const MOXDqSession& iSession, const std::string& iIdOrName) {
  if (iIdOrName.empty()) return std::nullopt;
  return iSession.FindProfile(iIdOrName);
}

std::vector<MOXIDesignQualityResult_var> MOXDqReportSource::Attached(const MOXBaseUnknown_var& iObject,
                                                                     const std::string& iProfileId) {
  std::vector<MOXIDesignQualityResult_var> results = mServices.List(iObject, nullptr, iProfileId);
  // The creation date is read once for each result and kept beside it, so the sort compares plain
  // strings. ISO 8601 texts of one format and time zone sort by time as text, and an empty date
  // comes before the dated ones.
  std::vector<std::pair<std::string, MOXIDesignQualityResult_var>> dated;
  for (const MOXIDesignQualityResult_var& result : results) dated.emplace_back(MOXDqResultRow::From(result).createdIso, result);
  std::stable_sort(dated.begin(), dated.end(), [](const auto& iLeft, const auto& iRight) { return iLeft.first < iRight.first; });
  results.clear();
  for (auto& [date, result] : dated) results.push_back(std::move(result));
  return results;
}

std::optional<MOXDqReport> MOXDqReportSource::TryBuild(const MOXIDesignQualityResult_var& iResult,
                                                       const MOXBaseUnknown_var& iObject,
                                                       const std::optional<MOXDqSession::Profile>& iProfile) {
  const MOXDqResultRow row = MOXDqResultRow::From(iResult);
  MOXDqReport report;
  MOXDqReport::Heading& heading = report.heading;
  heading.resultName = row.name;
  heading.revision = row.revision;
  heading.title = row.title;
  heading.owner = row.owner;
  heading.created = row.createdIso;
  heading.objectLabel = MOXDqSession::Label(iObject);
  heading.objectId = MOXDqSession::PhysicalId(iObject);

  // A chosen profile comes by id from the session, the result's own through the result itself.
  // Either may be absent, and then there is nothing to rebuild the tree against.
  MOXIQualityProfile_var profile;
  if (iProfile) {
    heading.profileId = iProfile->id;
    profile = MOXDqSession::LoadProfile(iProfile->id);
  } else {
    heading.profileId = row.profile;
    MOXBaseUnknown_var loaded;
    iResult->GetProfile(loaded);
    profile = MOXIQualityProfile_var(loaded);
  }
  if (!profile) return std::nullopt;
  heading.profileName = profile->GetName().UTF8();

  const MOXIKweHierarchyObject_var root = mServices.BuildTree(iResult, profile);
  MOXUnicodeString content;
  iResult->GetDesignQualityResultContent(content);
  MOXDqReportWeights weights(MOXDqContent::WithoutBackslashes(content.UTF8()));
  // Drops the raw content before the report is built, so a large text is not held through that
  // step as well.
  content = MOXUnicodeString();
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
  MOXDqReportBuilder::Build(root, utilities, weights, report);
  return report;
}

MOXDqReport MOXDqReportSource::Build(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject,
                                     const std::optional<MOXDqSession::Profile>& iProfile) {
  std::optional<MOXDqReport> report = TryBuild(iResult, iObject, iProfile);
  if (!report) {
    // The result came from the server, so this is not bad input: requests were sent.
    const std::string own = MOXDqResultRow::From(iResult).profile;
    throw MOXDqFailure::Operation("the session " + mSession.File().string() + " has no profile " +
                                  (own.empty() ? std::string("for this result") : MOXDqEscape::ForTerminal(own)) +
                                  ": choose one with --profile");
  }
  // Moves the report out of the optional, where returning *report would copy it.
  return std::move(*report);
}

std::vector<MOXDqReportSource::Entry> MOXDqReportSource::History(const MOXBaseUnknown_var& iObject,
                                                                 const std::optional<MOXDqSession::Profile>& iProfile) {
  std::vector<Entry> history;
  for (const MOXIDesignQualityResult_var& result : Attached(iObject, iProfile ? iProfile->id : std::string())) {
    const MOXDqResultRow row = MOXDqResultRow::From(result);
    // The entry is added before the rebuild, so a result whose profile is missing still shows up,
    // with no score and 0 checks. The reference stays valid because nothing else is appended until
    // the next turn.
    Entry& entry = history.emplace_back();
    entry.name = row.name;
    entry.revision = row.revision;
    entry.created = row.createdIso;
    entry.profileId = iProfile ? iProfile->id : row.profile;
    entry.profileName = mSession.ProfileName(entry.profileId);
    // One report at a time: a long history of large results never holds more than one.
    if (const std::optional<MOXDqReport> report = TryBuild(result, iObject, iProfile)) {
      entry.score = report->Totals().Score();
      entry.checks = report->Totals().Checks();
    }
  }
  return history;
}
