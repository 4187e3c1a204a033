#pragma once
#include <cstddef>
#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MOXDqReport.h"

// What the dashboard reads of a session and its server. Every list is asked anew for each page, so a
// result attached or deleted elsewhere shows at the next page or poll. Only figures computed from one
// stored result (its totals, its failed check titles) are remembered, keyed by everything that names
// it: a stored result's content never changes, and a result no list returns is never shown.
class MOXDqUiData {
 public:
  struct Object {
    std::string id;     // physical id: what URLs name it by
    std::string label;  // its PLM_ExternalID, else its physical id
    int depth = 0;      // in the product tree
  };
  struct Result {
    std::string name;
    std::string revision;
    std::string title;
    std::string owner;
    std::string created;  // ISO 8601, empty when the server gave no date
    std::string profileId;
    std::string profileName;  // empty when the session does not know the profile
  };
  // What a page shows of one result without its tree.
  struct Figures {
    bool built = false;  // false: the session has no profile to rebuild it against
    MOXDqReport::Tally tally;
    std::optional<double> Score() const { return built ? tally.Score() : std::nullopt; }
  };
  // One check title in a result: its outcomes and the weights it was given.
  struct TitleFigures {
    std::string title;
    int failed = 0;
    int checks = 0;
    int minWeight = 0;
    int maxWeight = 0;
  };

  // The server cannot be reached at all (refused, broken off, no answer in time): no object can be
  // read, and a page says so as a whole instead of once for each object.
  class Unreachable : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  virtual ~MOXDqUiData() = default;

  // Every object of the session, in the product's tree order.
  virtual std::vector<Object> Objects() = 0;
  virtual std::optional<Object> FindObject(std::string_view iId) = 0;
  // The results attached to the object, oldest first. Throws Unreachable when the server cannot be
  // reached, another exception when this object's results cannot be read.
  virtual std::vector<Result> Results(const Object& iObject) = 0;
  // The result rebuilt against its own profile; nothing when the session lacks the profile. Throws
  // as Results does.
  virtual std::optional<MOXDqReport> Report(const Object& iObject, const Result& iResult) = 0;
  // Where the results are kept, for the page that says it cannot be reached.
  virtual std::string Server() const = 0;

  // The result of that name and revision among the object's, if any.
  std::optional<Result> FindResult(const Object& iObject, std::string_view iName, std::string_view iRevision);

  Figures FiguresOf(const Object& iObject, const Result& iResult);
  // Remembers the figures of a report built already, so that they are not built again.
  void RememberFigures(const Object& iObject, const Result& iResult, const MOXDqReport& iReport);
  // The titles of the checks that fail in iNew and did not fail in iOld (new ones that fail included),
  // each once, in iNew's order.
  std::vector<std::string> NewlyFailing(const Object& iObject, const Result& iOld, const Result& iNew);
  // Each check title of the result, in its order of first appearance.
  std::vector<TitleFigures> Titles(const Object& iObject, const Result& iResult);

  // How many results' figures are remembered at most; the oldest are dropped beyond.
  static constexpr std::size_t kRemembered = 100000;

 private:
  struct Remembered {
    std::optional<Figures> figures;
    std::optional<std::vector<TitleFigures>> titles;
    std::unordered_map<std::string, std::vector<std::string>> newlyFailingSince;  // by the older result's key
  };
  static std::string Key(const Object& iObject, const Result& iResult);
  Remembered& Remember(const std::string& iKey);

  std::unordered_map<std::string, std::pair<Remembered, std::list<std::string>::iterator>> mRemembered;
  std::list<std::string> mOrder;  // oldest first
};
