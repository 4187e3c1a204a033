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
  std::set<MOXBaseUnknown*> seen;  // a node linked twice is shown once, and a loop cannot recurse forever

  MOXDqReportTree::Node Copy(const MOXIKweHierarchyObject_var& iNode) {
    MOXDqReportTree::Node node;
    if (MOXIInstance_var instance = iNode->GetInstance()) {
      MOXUnicodeString text;
      instance->GetLabel(text);
      node.label = text.UTF8();
      text = MOXUnicodeString();
      instance->GetPLMType(text);
      node.type = text.UTF8();
      text = MOXUnicodeString();
      if (utilities) utilities->GetPhysicalId(instance, text);
      node.physicalId = text.UTF8();
    }
    const int count = iNode->GetCheckCount();
    for (int i = 1; i <= count; ++i) {
      MOXICheck_var check;
      MOXIReportObject_var tuple;
      if (MOXFailed(iNode->GetCheckAt(i, check, tuple)) || !check) continue;
      MOXDqReportTree::Check& entry = node.checks.emplace_back();
      entry.title = check->GetName().UTF8();
      entry.weight = weights.Take(node.physicalId, entry.title);
      entry.recorded = static_cast<bool>(tuple);
      const int status = tuple ? tuple->GetStatus() : 0;
      entry.outcome = status == kPassed   ? MOXDqReportTree::Outcome::Passed
                      : status == kFailed ? MOXDqReportTree::Outcome::Failed
                                          : MOXDqReportTree::Outcome::Other;
      (entry.outcome == MOXDqReportTree::Outcome::Passed   ? summary.passed
       : entry.outcome == MOXDqReportTree::Outcome::Failed ? summary.failed
                                                           : summary.other)++;
      summary.weight += entry.weight.value_or(0);
    }
    for (const MOXIKweHierarchyObject_var& child : iNode->GetChildren()) {
      if (!child || !seen.insert(child.get()).second) continue;
      node.children.push_back(Copy(child));
    }
    return node;
  }
};

}  // namespace

MOXDqReportTree MOXDqReportTree::Copy(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                                      MOXDqCheckWeights& ioWeights) {
  MOXDqReportTree tree;
  if (!iRoot) return tree;
  Walk walk{iUtilities, ioWeights, tree.mSummary, {iRoot.get()}};
  tree.mRoot = walk.Copy(iRoot);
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
