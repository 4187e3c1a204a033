#include "MOXDqReportDiff.h"

#include <map>
#include <utility>
#include <vector>

namespace {

using Outcome = MOXDqReport::Outcome;
using Change = MOXDqReportDiff::Change;

// The paths of physical ids from the root down, each known by a number: a path is its parent's
// number and its own id, so that no path is ever spelled out, however deep the product.
class PathKeys {
 public:
  static constexpr int kNone = -1;

  // The number of the path iParent (kNone: the root's parent) then iId; kNone when unknown and iAdd false.
  int Key(int iParent, const std::string& iId, bool iAdd) {
    if (!iAdd) {
      const auto found = mKeys.find({iParent, iId});
      return found == mKeys.end() ? kNone : found->second;
    }
    return mKeys.try_emplace({iParent, iId}, static_cast<int>(mKeys.size())).first->second;
  }
  int Count() const noexcept { return static_cast<int>(mKeys.size()); }

 private:
  std::map<std::pair<int, std::string>, int> mKeys;
};

// Each node's path key, in node order (a parent comes before its children). iAdd false: only the
// keys already known, kNone for a node whose path is not.
std::vector<int> KeysOf(const MOXDqReport& iReport, PathKeys& ioKeys, bool iAdd) {
  const auto& nodes = iReport.Nodes();
  std::vector<int> keys(nodes.size(), PathKeys::kNone);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const int parent = nodes[n].parent < 0 ? PathKeys::kNone : keys[static_cast<std::size_t>(nodes[n].parent)];
    if (nodes[n].parent >= 0 && parent == PathKeys::kNone) continue;
    keys[n] = ioKeys.Key(parent, nodes[n].physicalId, iAdd);
  }
  return keys;
}

// A node's checks by title, each title's in order.
std::map<std::string, std::vector<Outcome>> ChecksOf(const MOXDqReport& iReport, int iNode) {
  std::map<std::string, std::vector<Outcome>> checks;
  if (iNode < 0) return checks;
  const MOXDqReport::Node& node = iReport.Nodes()[iNode];
  for (int c = node.firstCheck; c < node.endCheck; ++c) {
    const MOXDqReport::Check& check = iReport.Checks()[c];
    checks[iReport.TitleOf(check)].push_back(check.outcome);
  }
  return checks;
}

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
  // The older report's paths are numbered; a newer node matches the first older node of its path.
  PathKeys paths;
  const std::vector<int> oldKeys = KeysOf(iOld, paths, true);
  const std::vector<int> newKeys = KeysOf(iNew, paths, false);
  std::vector<int> oldNodeOf(static_cast<std::size_t>(paths.Count()), -1);
  for (std::size_t n = oldKeys.size(); n-- > 0;) oldNodeOf[static_cast<std::size_t>(oldKeys[n])] = static_cast<int>(n);
  std::vector<bool> inNew(static_cast<std::size_t>(paths.Count()), false);
  for (const int key : newKeys)
    if (key != PathKeys::kNone) inNew[static_cast<std::size_t>(key)] = true;

  const auto compareNode = [&](int iOldNode, int iNewNode) {
    NodeChange node;
    node.inOld = iOldNode >= 0;
    node.inNew = iNewNode >= 0;
    node.path = node.inNew ? iNew.Path(iNewNode) : iOld.Path(iOldNode);
    node.physicalId = node.inNew ? iNew.Nodes()[iNewNode].physicalId : iOld.Nodes()[iOldNode].physicalId;
    if (node.inOld) node.scoreBefore = iOld.Nodes()[iOldNode].total.Score();
    if (node.inNew) node.scoreAfter = iNew.Nodes()[iNewNode].total.Score();
    const auto before = ChecksOf(iOld, iOldNode);
    const auto after = ChecksOf(iNew, iNewNode);
    const auto record = [&](Change iChange, const std::string& iTitle, std::optional<Outcome> iBefore,
                            std::optional<Outcome> iAfter) {
      node.checks.push_back({iChange, iTitle, iBefore, iAfter});
      ++diff.mCounts[static_cast<int>(iChange)];
      if (iChange == Change::NewlyFailed || (iChange == Change::New && iAfter == Outcome::Failed)) ++diff.mNewFailures;
    };
    // In the newer report's order of titles where it has them, then the titles that are gone.
    if (iNewNode >= 0) {
      const MOXDqReport::Node& newNode = iNew.Nodes()[iNewNode];
      std::map<std::string, std::size_t> seen;
      for (int c = newNode.firstCheck; c < newNode.endCheck; ++c) {
        const MOXDqReport::Check& check = iNew.Checks()[c];
        const std::string& title = iNew.TitleOf(check);
        const std::size_t n = seen[title]++;
        const auto old = before.find(title);
        if (old == before.end() || n >= old->second.size()) record(Change::New, title, std::nullopt, check.outcome);
        else if (const auto change = Classify(old->second[n], check.outcome)) record(*change, title, old->second[n], check.outcome);
      }
    }
    for (const auto& [title, outcomes] : before) {
      const auto now = after.find(title);
      const std::size_t kept = now == after.end() ? 0 : now->second.size();
      for (std::size_t n = kept; n < outcomes.size(); ++n) record(Change::Gone, title, outcomes[n], std::nullopt);
    }
    if (!node.checks.empty() || node.scoreBefore != node.scoreAfter || node.inOld != node.inNew)
      diff.mNodes.push_back(std::move(node));
  };

  for (std::size_t n = 0; n < iNew.Nodes().size(); ++n)
    compareNode(newKeys[n] == PathKeys::kNone ? -1 : oldNodeOf[static_cast<std::size_t>(newKeys[n])], static_cast<int>(n));
  for (std::size_t n = 0; n < iOld.Nodes().size(); ++n)
    if (!inNew[static_cast<std::size_t>(oldKeys[n])]) compareNode(static_cast<int>(n), -1);
  return diff;
}

const char* MOXDqReportDiff::ChangeName(Change iChange) noexcept {
  switch (iChange) {
    case Change::NewlyFailed: return "newly failed";
    case Change::Fixed: return "fixed";
    case Change::StillFailing: return "still failing";
    case Change::New: return "new";
    case Change::Gone: break;
  }
  return "gone";
}
