/*
 * Builds the report's flat, depth-first tree and does its score arithmetic. OpenNode pushes a
 * node's index on mOpen, AddCheck appends to the node on top, and CloseNode pops it and adds its
 * total to its parent, so the calls must nest. Weights changed after that reach the tallies only
 * through Retally.
 */
#include "MOXDqReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void MOXDqReport::Tally::Add(Outcome iOutcome, long long iWeight) {
  const long long weight = std::max(iWeight, 0LL);
  switch (iOutcome) {
    case Outcome::Passed: ++passed; passedWeight += weight; return;
    case Outcome::Failed: ++failed; failedWeight += weight; return;
    case Outcome::Other: ++other; otherWeight += weight; return;
  }
}

void MOXDqReport::Tally::Add(const Tally& iOther) {
  passed += iOther.passed;
  failed += iOther.failed;
  other += iOther.other;
  passedWeight += iOther.passedWeight;
  failedWeight += iOther.failedWeight;
  otherWeight += iOther.otherWeight;
}

std::optional<double> MOXDqReport::Tally::Score() const noexcept {
  // Passed weight 30, failed 10 and other 60 score 75, since the 60 is left out of the divisor.
  // Checks that all weigh 0 give no score rather than a division by zero.
  const long long judged = JudgedWeight();
  if (judged <= 0) return std::nullopt;
  return 100.0 * static_cast<double>(passedWeight) / static_cast<double>(judged);
}

void MOXDqReport::OpenNode(std::string iInstance, std::string iPhysicalId, std::string iType) {
  Node& node = mNodes.emplace_back();
  node.instance = std::move(iInstance);
  node.physicalId = std::move(iPhysicalId);
  node.type = std::move(iType);
  // The parent is kept as an index because mNodes may move its nodes when it grows.
  node.parent = mOpen.empty() ? -1 : mOpen.back();
  node.depth = static_cast<int>(mOpen.size());
  node.firstCheck = node.endCheck = static_cast<int>(mChecks.size());
  mOpen.push_back(static_cast<int>(mNodes.size()) - 1);
}

std::uint32_t MOXDqReport::Title(std::string_view iTitle) {
  const auto titleAt = [this](std::uint32_t i) { return std::string_view(mTitles[i]); };
  const std::uint32_t hash = MOXFlatNameIndex::Hash(iTitle);
  if (const std::uint32_t found = mTitleIndex.Find(iTitle, hash, titleAt); found != MOXFlatNameIndex::kAbsent) return found;
  mTitles.emplace_back(iTitle);
  const auto number = static_cast<std::uint32_t>(mTitles.size() - 1);
  mTitleIndex.Insert(iTitle, hash, number, titleAt);
  return number;
}

void MOXDqReport::AddCheck(std::uint32_t iTitle, std::optional<int> iWeight, Outcome iOutcome, bool iRecorded) {
  Node& node = mNodes[mOpen.back()];
  Check& check = mChecks.emplace_back();
  check.title = iTitle;
  check.weight = iWeight.value_or(0);
  check.hasWeight = iWeight.has_value();
  check.recorded = iRecorded;
  check.outcome = iRecorded ? iOutcome : Outcome::Other;
  // The range runs to the end of mChecks, so a node's checks must all be added before its first
  // child opens; otherwise the range would take in the child's checks too.
  node.endCheck = static_cast<int>(mChecks.size());
  node.own.Add(check.outcome, check.weight);
}

std::uint32_t MOXDqReportTexts::Intern(std::string_view iText) {
  const auto textAt = [this](std::uint32_t i) { return Text(i); };
  const std::uint32_t hash = MOXFlatNameIndex::Hash(iText);
  if (const std::uint32_t found = mIndex.Find(iText, hash, textAt); found != kAbsent) return found;
  const std::uint32_t number = Size();
  mBytes.append(iText);
  // Each entry ends one text and starts the next: "ab" then "cde" leave 0, 2, 5, so text 1 is [2,
  // 5).
  mStarts.push_back(mBytes.size());
  mIndex.Insert(iText, hash, number, textAt);
  return number;
}

void MOXDqReport::CloseNode() {
  const int index = mOpen.back();
  mOpen.pop_back();
  Node& node = mNodes[index];
  // For a root with two leaves the ends are 3, 2 and 3.
  node.end = static_cast<int>(mNodes.size());
  // Children closed before their parent and added their totals to it: the node's total is complete.
  node.total.Add(node.own);
  if (node.parent >= 0) mNodes[node.parent].total.Add(node.total);
}

void MOXDqReport::Retally() {
  for (Node& node : mNodes) {
    // Both tallies restart from zero, as the totals left by CloseNode would otherwise be counted
    // twice.
    node.own = node.total = Tally();
    for (int check = node.firstCheck; check < node.endCheck; ++check) node.own.Add(mChecks[check].outcome, mChecks[check].weight);
  }
  // Depth first: every child comes after its parent, so a node's total is complete when it is reached
  // from the end.
  for (std::size_t i = mNodes.size(); i-- > 0;) {
    Node& node = mNodes[i];
    node.total.Add(node.own);
    if (node.parent >= 0) mNodes[node.parent].total.Add(node.total);
  }
}

long long MOXDqReport::RecordedWeight() const noexcept {
  long long sum = 0;
  for (const Check& check : mChecks) sum += check.weight;
  return sum;
}

std::string MOXDqReport::Path(int iNode, std::string_view iSeparator) const {
  std::vector<int> chain;
  int node = iNode;
  // The climb stops past the root (node is -1) or after 64 labels. At depth 64 the root is left
  // over, so node stays 0 and the path starts with kCutPath.
  for (; node >= 0 && chain.size() < static_cast<std::size_t>(kIndentedLevels); node = mNodes[node].parent) chain.push_back(node);
  std::string path(node >= 0 ? kCutPath : std::string_view());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin() || node >= 0) path += iSeparator;
    path += mNodes[*it].instance;
  }
  return path;
}

int MOXDqReport::Depth() const noexcept {
  int depth = 0;
  for (const Node& node : mNodes) depth = std::max(depth, node.depth);
  return depth;
}

std::string MOXDqReport::Percent(double iScore) {
  char text[32];
  // Cutting turns 99.96 into 99.9%, where rounding would show 100.0%. The small addend keeps a
  // product that floating point leaves just under a whole tenth from losing that tenth.
  std::snprintf(text, sizeof text, "%.1f%%", std::floor(iScore * 10.0 + 1e-9) / 10.0);
  return text;
}
