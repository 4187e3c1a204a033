#pragma once
#include <optional>
#include <string>
#include <vector>
#include "MOXIKweHierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"

class MOXDqCheckWeights;

// A rebuilt report tree copied out of the host's hierarchy nodes, for printing.
class MOXDqReportTree {
 public:
  enum class Outcome { Passed, Failed, Other };

  struct Check {
    std::string title;
    std::optional<int> weight;
    Outcome outcome = Outcome::Other;
    bool recorded = false;  // false when the check came without a tuple
  };
  struct Node {
    std::string label;
    std::string physicalId;
    std::string type;
    std::vector<Check> checks;
    std::vector<Node> children;
  };
  struct Summary {
    int passed = 0;
    int failed = 0;
    int other = 0;
    int weight = 0;
  };

  // Walks the tree under iRoot (which may be null: an empty tree).
  static MOXDqReportTree Copy(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                              MOXDqCheckWeights& ioWeights);

  const std::optional<Node>& Root() const noexcept { return mRoot; }
  const Summary& Totals() const noexcept { return mSummary; }

  static const char* OutcomeName(Outcome iOutcome) noexcept;

 private:
  std::optional<Node> mRoot;
  Summary mSummary;
};
