#pragma once
#include <optional>
#include <string>
#include <vector>
#include "MOXDqReport.h"
#include "MOXDqSession.h"
#include "MOXIDesignQualityResult.h"

class MOXDqContext;

// Stored results of one object turned into report models, through the plugin's operations as any
// host calls them: the results attached to the object (list), the content's weights, and the report
// tree rebuilt against a profile of the session. What tree, report, diff, history and gate read.
class MOXDqReportSource {
 public:
  // iAttachedTo: the object as the command line names it; iProfile: the profile to rebuild against (its
  // id or name; empty: each result's own). An object or profile the session lacks is a usage failure,
  // told before anything is sent; the server is reached only once a result is asked for.
  MOXDqReportSource(MOXDqContext& ioContext, const std::string& iAttachedTo, const std::string& iProfile);

  const MOXBaseUnknown_var& Object() const noexcept { return mObject; }
  const std::optional<MOXDqSession::Profile>& Chosen() const noexcept { return mChosen; }
  // The object as messages name it.
  std::string On() const { return MOXDqSession::Describe(mObject); }

  // The results attached to the object (only those of the chosen profile, when one is), oldest first;
  // results of one date stay in the order they were attached.
  std::vector<MOXIDesignQualityResult_var> Attached();

  // One attached result, by name and revision.
  MOXIDesignQualityResult_var Fetch(const std::string& iName, const std::string& iRevision);

  // One result in the object's history.
  struct Entry {
    std::string name;
    std::string revision;
    std::string created;      // ISO 8601, empty when the server gave no date
    std::string profileId;
    std::string profileName;  // empty when the session does not know the profile
    std::optional<double> score;  // nothing: no profile to rebuild against, or no judged weight
    int checks = 0;
  };
  // Every result attached to the object, oldest first, each rebuilt (only those made with the chosen
  // profile, when one is) for its score.
  std::vector<Entry> History();

  // The result rebuilt against the chosen profile (or its own) into a report about the object; an
  // operation failure (choose one with --profile) when there is no profile to rebuild against.
  MOXDqReport Build(const MOXIDesignQualityResult_var& iResult);
  // The same; nothing when no profile is chosen and the session lacks the result's own.
  std::optional<MOXDqReport> TryBuild(const MOXIDesignQualityResult_var& iResult);

 private:

  MOXDqContext& mContext;
  const MOXDqSession& mSession;
  MOXBaseUnknown_var mObject;
  std::optional<MOXDqSession::Profile> mChosen;
};
