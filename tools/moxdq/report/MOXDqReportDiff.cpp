/*
 * Compares two reports node by node and check by check, and gathers the changes, their counts and
 * both scores in one result. Compare first gives each node a key built from physical ids, then
 * pairs nodes whose keys match. Newer nodes are handled first, in their own order, followed by the
 * older nodes whose key the newer report lacks. Within a pair, checks are matched by title and by
 * their position among checks of the same title.
 */
#include "MOXDqReportDiff.h"

#include <map>
#include <unordered_map>

namespace {

using Outcome = MOXDqReport::Outcome;
using Change = MOXDqReportDiff::Change;

// Every node's key (the physical ids from the root down, joined) and its path of labels.
struct Keys {
  std::vector<std::string> key;
  std::vector<std::string> path;
  std::unordered_map<std::string, int> index;
};

// The walk must reach a parent before its children, because a child's key extends the parent's
// stored key: ids A, then B below it, give "A" and "A/B".
Keys KeysOf(const MOXDqReport& iReport) {
  Keys keys;
  keys.key.resize(iReport.Nodes().size());
  keys.path.resize(iReport.Nodes().size());
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = iReport.Nodes()[iNode];
        keys.key[iNode] = (node.parent < 0 ? std::string() : keys.key[node.parent] + "/") + node.physicalId;
        keys.path[iNode] = iPath;
        // When a key repeats, the first node visited keeps the index entry.
        keys.index.try_emplace(keys.key[iNode], iNode);
      },
      [](int) {});
  return keys;
}

// A node's checks by title, each title's in order.
std::map<std::string, std::vector<Outcome>> ChecksOf(const MOXDqReport& iReport, int iNode) {
  std::map<std::string, std::vector<Outcome>> checks;
  // A negative index stands for a node absent from that report, which yields no checks.
  if (iNode < 0) return checks;
  const MOXDqReport::Node& node = iReport.Nodes()[iNode];
  for (int c = node.firstCheck; c < node.endCheck; ++c) {
    const MOXDqReport::Check& check = iReport.Checks()[c];
    checks[iReport.TitleOf(check)].push_back(check.outcome);
  }
  return checks;
}

// Only failure matters here: a move between two outcomes that are not Failed gives nullopt, and
// the caller records nothing.
std::optional<Change> Classify(Outcome iBefore, Outcome iAfter) {
  const bool before = iBefore == Outcome::Failed;
  const bool after = iAfter == Outcome::Failed;
  if (before && after) return Change::StillFailing;
  if (before) return Change::Fixed;
  if (after) return Change::NewlyFailed;
  return std::nullopt;
}

}  // namespace

MOXDqReportDiff MOXDqReportDiff::Compare(const MOXDqReport& iOld, const MOXDqReport& iNew) {
  MOXDqReportDiff diff;
  diff.mOld = iOld.heading;
  diff.mNew = iNew.heading;
  diff.mScoreBefore = iOld.Totals().Score();
  diff.mScoreAfter = iNew.Totals().Score();
  const Keys oldKeys = KeysOf(iOld);
  const Keys newKeys = KeysOf(iNew);

  // Either index may be -1 for a missing side, but not both, since path and id are read from the
  // older node whenever the newer is absent.
  const auto compareNode = [&](int iOldNode, int iNewNode) {
    NodeChange node;
    node.inOld = iOldNode >= 0;
    node.inNew = iNewNode >= 0;
    node.path = node.inNew ? newKeys.path[iNewNode] : oldKeys.path[iOldNode];
    node.physicalId = node.inNew ? iNew.Nodes()[iNewNode].physicalId : iOld.Nodes()[iOldNode].physicalId;
    if (node.inOld) node.scoreBefore = iOld.Nodes()[iOldNode].total.Score();
    if (node.inNew) node.scoreAfter = iNew.Nodes()[iNewNode].total.Score();
    const auto before = ChecksOf(iOld, iOldNode);
    const auto after = ChecksOf(iNew, iNewNode);
    const auto record = [&](Change iChange, const std::string& iTitle, std::optional<Outcome> iBefore,
                            std::optional<Outcome> iAfter) {
      node.checks.push_back({iChange, iTitle, iBefore, iAfter});
      ++diff.mCounts[static_cast<int>(iChange)];
      // A check with no earlier counterpart that fails counts as a new failure too, so this total
      // can exceed the NewlyFailed count.
      if (iChange == Change::NewlyFailed || (iChange == Change::New && iAfter == Outcome::Failed)) ++diff.mNewFailures;
    };
    // In the newer report's order of titles where it has them, then the titles that are gone.
    if (iNewNode >= 0) {
      const MOXDqReport::Node& newNode = iNew.Nodes()[iNewNode];
      std::map<std::string, std::size_t> seen;
      for (int c = newNode.firstCheck; c < newNode.endCheck; ++c) {
        const MOXDqReport::Check& check = iNew.Checks()[c];
        const std::string& title = iNew.TitleOf(check);
        // The nth check of a title pairs with the nth older one. With two before and three now, n
        // runs 0, 1, 2 and the third is New.
        const std::size_t n = seen[title]++;
        const auto old = before.find(title);
        if (old == before.end() || n >= old->second.size()) record(Change::New, title, std::nullopt, check.outcome);
        else if (const auto change = Classify(old->second[n], check.outcome)) record(*change, title, old->second[n], check.outcome);
      }
    }
    for (const auto& [title, outcomes] : before) {
      const auto now = after.find(title);
      // Older outcomes past the number still present are Gone: three before and one now leaves
      // positions 1 and 2.
      const std::size_t kept = now == after.end() ? 0 : now->second.size();
      for (std::size_t n = kept; n < outcomes.size(); ++n) record(Change::Gone, title, outcomes[n], std::nullopt);
    }
    // A node without recorded changes still belongs in the result if its score moved or it exists
    // in one report only.
    if (!node.checks.empty() || node.scoreBefore != node.scoreAfter || node.inOld != node.inNew)
      diff.mNodes.push_back(std::move(node));
  };

  for (std::size_t n = 0; n < iNew.Nodes().size(); ++n) {
    const auto old = oldKeys.index.find(newKeys.key[n]);
    compareNode(old == oldKeys.index.end() ? -1 : old->second, static_cast<int>(n));
  }
  for (std::size_t n = 0; n < iOld.Nodes().size(); ++n)
    if (!newKeys.index.contains(oldKeys.key[n])) compareNode(static_cast<int>(n), -1);
  return diff;
}

const char* MOXDqReportDiff::ChangeName(Change iChange) noexcept {
  switch (iChange) {
    case Change::NewlyFailed: return "newly failed";
    case Change::Fixed: return "fixed";
    case Change::StillFailing: return "still failing";
    case Change::New: return "new";
    // Leaves the switch so that every path through the function returns a string.
    case Change::Gone: break;
  }
  return "gone";
}
