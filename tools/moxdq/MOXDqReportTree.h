#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include "MOXIKweHierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"

class MOXDqCheckWeights;

// A rebuilt report tree copied out of the host's hierarchy nodes, for printing. The nodes are kept
// flat, in depth-first order, so that neither copying, printing nor freeing a tree recurses: a
// structure is as deep as its session says.
class MOXDqReportTree {
 public:
  enum class Outcome { Passed, Failed, Other };

  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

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
    std::size_t depth = 0;  // 0 for the root
    std::size_t parent = kNoParent;
    bool lastChild = true;  // the last of its parent's children
    bool hasChildren = false;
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

  // Depth-first: each node before its children, children in their order. Empty for an empty tree.
  const std::vector<Node>& Nodes() const noexcept { return mNodes; }
  const Summary& Totals() const noexcept { return mSummary; }

  static const char* OutcomeName(Outcome iOutcome) noexcept;

 private:
  std::vector<Node> mNodes;
  Summary mSummary;
};
