#pragma once
#include <optional>
#include <string>
#include <vector>
#include "MOXDqReport.h"
#include "MOXDqSession.h"
#include "MOXIDesignQualityResult.h"

class MOXDqResultServices;

// Stored results turned into report models, through the plugin's operations as any host calls them:
// the results attached to an object (list), the content's weights, and the report tree rebuilt
// against a profile of the session. What report, diff, history and gate read.
class MOXDqReportSource {
 public:
  MOXDqReportSource(const MOXDqSession& iSession, MOXDqResultServices& ioServices)
      : mSession(iSession), mServices(ioServices) {}

  // The profile a command line names (empty: none, so each result's own); a usage failure when the
  // session has no such profile, told before anything is sent.
  static std::optional<MOXDqSession::Profile> Chosen(const MOXDqSession& iSession, const std::string& iIdOrName);

  // The results attached to iObject (only those of iProfileId, when given), oldest first; results of
  // one date stay in the order they were attached.
  std::vector<MOXIDesignQualityResult_var> Attached(const MOXBaseUnknown_var& iObject, const std::string& iProfileId);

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
  // Every result attached to iObject, oldest first, each rebuilt against iProfile (nothing: its own;
  // given: only the results made with it) for its score.
  std::vector<Entry> History(const MOXBaseUnknown_var& iObject, const std::optional<MOXDqSession::Profile>& iProfile);

  // The result rebuilt against iProfile (a profile of the session; nothing: the result's own) into a
  // report about iObject; nothing when no profile is chosen and the session lacks the result's own.
  std::optional<MOXDqReport> TryBuild(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject,
                                      const std::optional<MOXDqSession::Profile>& iProfile);
  // The same, an operation failure (choose one with --profile) when there is no profile to rebuild against.
  MOXDqReport Build(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject,
                    const std::optional<MOXDqSession::Profile>& iProfile);

 private:
  const MOXDqSession& mSession;
  MOXDqResultServices& mServices;
};
