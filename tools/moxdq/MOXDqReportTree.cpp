/*
 * Turns the host's linked hierarchy nodes into a flat list. A stack takes the place of recursion;
 * for each node taken from it, Walk copies the texts and checks, asks for each check's weight and
 * adds to the tree's totals. Parents are kept as indexes into the list, and a second pass sets the
 * flags that depend on a node's children and siblings.
 */
#include "MOXDqReportTree.h"

#include <set>

#include "MOXDqCheckWeights.h"

namespace {

// Report statuses of a tuple.
constexpr int kFailed = 2;
constexpr int kPassed = 3;

struct Walk {
  const MOXIKweQualityRulesUtilities_var& utilities;
  MOXDqCheckWeights& weights;
  MOXDqReportTree::Summary& summary;

  MOXDqReportTree::Node Copy(const MOXIKweHierarchyObject_var& iNode) {
    MOXDqReportTree::Node node;
    if (MOXIInstance_var instance = iNode->GetInstance()) {
      MOXUnicodeString text;
      instance->GetLabel(text);
      node.label = text.UTF8();
      // Emptied before the next getter, so that one that writes nothing leaves an empty field and
      // not the label read before it.
      text = MOXUnicodeString();
      instance->GetPLMType(text);
      node.type = text.UTF8();
      text = MOXUnicodeString();
      if (utilities) utilities->GetPhysicalId(instance, text);
      node.physicalId = text.UTF8();
    }
    const int count = iNode->GetCheckCount();
    // Positions count from 1. A check that cannot be read, or is null, is left out of both the
    // node and the totals.
    for (int i = 1; i <= count; ++i) {
      MOXICheck_var check;
      MOXIReportObject_var tuple;
      if (MOXFailed(iNode->GetCheckAt(i, check, tuple)) || !check) continue;
      MOXDqReportTree::Check& entry = node.checks.emplace_back();
      entry.title = check->GetName().UTF8();
      entry.weight = weights.Take(node.physicalId, entry.title);
      entry.recorded = static_cast<bool>(tuple);
      // Without a tuple the status is 0, neither kPassed nor kFailed, so the check counts as
      // Other; recorded tells it apart from a tuple with some other status.
      const int status = tuple ? tuple->GetStatus() : 0;
      entry.outcome = status == kPassed   ? MOXDqReportTree::Outcome::Passed
                      : status == kFailed ? MOXDqReportTree::Outcome::Failed
                                          : MOXDqReportTree::Outcome::Other;
      (entry.outcome == MOXDqReportTree::Outcome::Passed   ? summary.passed
       : entry.outcome == MOXDqReportTree::Outcome::Failed ? summary.failed
                                                           : summary.other)++;
      summary.weight += entry.weight.value_or(0);
    }
    return node;
  }
};

}  // namespace

MOXDqReportTree MOXDqReportTree::Copy(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                                      MOXDqCheckWeights& ioWeights) {
  MOXDqReportTree tree;
  if (!iRoot) return tree;
  Walk walk{iUtilities, ioWeights, tree.mSummary};
  struct Pending {
    MOXIKweHierarchyObject_var node;
    std::size_t parent;
  };
  std::vector<Pending> pending{{iRoot, kNoParent}};
  // A node linked twice is shown once, where the walk meets it first, and a loop cannot go on forever.
  std::set<MOXBaseUnknown*> seen;
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    if (!next.node || !seen.insert(next.node.get()).second) continue;
    Node& node = tree.mNodes.emplace_back(walk.Copy(next.node));
    node.parent = next.parent;
    node.depth = next.parent == kNoParent ? 0 : tree.mNodes[next.parent].depth + 1;
    const std::size_t at = tree.mNodes.size() - 1;
    const MOXListVal<MOXVar<MOXIKweHierarchyObject>> children = next.node->GetChildren();
    // Pushed last to first, since the stack gives back the newest: of children A and B, A is
    // popped first and its whole subtree is done before B.
    for (int i = children.Size(); i >= 1; --i) pending.push_back({children[i], at});
  }
  // Which node is the last child of its parent is known once the walk has dropped those seen before.
  std::vector<std::size_t> lastChildOf(tree.mNodes.size(), kNoParent);
  // Children of one parent have rising indexes, so the last write wins. With root 0, its children
  // 1 and 3, and 2 below 1, the entries of 0 and 1 end as 3 and 2: nodes 2 and 3 are last
  // children, node 1 is not.
  for (std::size_t i = 0; i < tree.mNodes.size(); ++i)
    if (tree.mNodes[i].parent != kNoParent) lastChildOf[tree.mNodes[i].parent] = i;
  for (std::size_t i = 0; i < tree.mNodes.size(); ++i) {
    Node& node = tree.mNodes[i];
    node.hasChildren = lastChildOf[i] != kNoParent;
    node.lastChild = node.parent == kNoParent || lastChildOf[node.parent] == i;
  }
  return tree;
}

const char* MOXDqReportTree::OutcomeName(Outcome iOutcome) noexcept {
  switch (iOutcome) {
    case Outcome::Passed: return "passed";
    case Outcome::Failed: return "failed";
    case Outcome::Other: break;
  }
  return "other";
}
