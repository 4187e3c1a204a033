#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>
#include "MOXDqReport.h"
#include "MOXDqReportOptions.h"
#include "MOXDqReportText.h"

// What changed from one report of an object to a later one. Nodes are matched by the path of their
// physical ids, checks within a node by title (the n-th check of a title with the n-th).
class MOXDqReportDiff {
 public:
  enum class Change {
    NewlyFailed,   // not failed before, failed now
    Fixed,         // failed before, not failed now
    StillFailing,  // failed before and now
    New,           // only in the newer report
    Gone,          // only in the older one
  };
  struct CheckChange {
    Change change = Change::New;
    std::string title;
    std::optional<MOXDqReport::Outcome> before;
    std::optional<MOXDqReport::Outcome> after;
  };
  struct NodeChange {
    std::string path;  // instance labels, as in the report that has the node (the newer one if both)
    std::string physicalId;
    bool inOld = false;
    bool inNew = false;
    std::optional<double> scoreBefore;
    std::optional<double> scoreAfter;
    std::vector<CheckChange> checks;
  };

  static MOXDqReportDiff Compare(const MOXDqReport& iOld, const MOXDqReport& iNew);

  const MOXDqReport::Heading& Old() const noexcept { return mOld; }
  const MOXDqReport::Heading& New() const noexcept { return mNew; }
  std::optional<double> ScoreBefore() const noexcept { return mScoreBefore; }
  std::optional<double> ScoreAfter() const noexcept { return mScoreAfter; }
  // The nodes with a check to tell or a score that changed: the newer report's in its order, then
  // those that are gone.
  const std::vector<NodeChange>& Nodes() const noexcept { return mNodes; }
  int Count(Change iChange) const noexcept { return mCounts[static_cast<int>(iChange)]; }
  // Checks failed now that were not failed before: newly failed ones and new ones that failed.
  int NewFailures() const noexcept { return mNewFailures; }

  static const char* ChangeName(Change iChange) noexcept;

  void WriteText(const MOXDqReportText::Style& iStyle, std::ostream& oOut) const;
  void WriteJson(const MOXDqReportOptions::Filter& iFilter, std::ostream& oOut) const;

 private:
  MOXDqReport::Heading mOld;
  MOXDqReport::Heading mNew;
  std::optional<double> mScoreBefore;
  std::optional<double> mScoreAfter;
  std::vector<NodeChange> mNodes;
  int mCounts[5] = {};
  int mNewFailures = 0;
};
