#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MOXFlatNameIndex.h"

// Texts interned by the report, each known by its number in the order it was first met: one buffer
// for all of them and a flat index of their numbers, looked up by view, so that a text met again
// costs neither a copy nor an allocation (100,000 element ids and 1.5 million titles in a large report).
class MOXDqReportTexts {
 public:
  static constexpr std::uint32_t kAbsent = MOXFlatNameIndex::kAbsent;

  // The number of iText, entered with the next number when it is new.
  std::uint32_t Intern(std::string_view iText);
  // The number of iText, or kAbsent.
  std::uint32_t Find(std::string_view iText) const noexcept {
    return mIndex.Find(iText, [this](std::uint32_t i) { return Text(i); });
  }
  // Valid until the next Intern.
  std::string_view Text(std::uint32_t iNumber) const noexcept {
    return std::string_view(mBytes).substr(mStarts[iNumber], mStarts[iNumber + 1] - mStarts[iNumber]);
  }
  std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(mStarts.size() - 1); }

 private:
  std::string mBytes;
  std::vector<std::size_t> mStarts{0};  // text i: [mStarts[i], mStarts[i + 1]) of mBytes
  MOXFlatNameIndex mIndex;
};

// The report model every output reads: a result rebuilt against a profile, as a tree of nodes (the
// instances of the product structure) with each check's title, weight and outcome, and per node the
// tally of the node and everything under it, from which its score comes.
//
// Nodes are kept flat, in depth-first order: node i's subtree is the range [i, nodes[i].end), so a
// walk needs no recursion however deep the product is, and a node costs no list of its own.
class MOXDqReport {
 public:
  enum class Outcome : std::uint8_t { Passed, Failed, Other };

  // Texts are indented this many levels deep; below, a tree line starts with its level and JSON goes
  // out compact, so that a deep product writes in a size that grows with its depth, not its square.
  static constexpr int kIndentedLevels = 64;

  // Checks and weights, counted by outcome. Only passed and failed checks are judged: "other" (a
  // status that is neither, or a check without a recorded tuple) is counted but weighs in no score.
  struct Tally {
    int passed = 0;
    int failed = 0;
    int other = 0;
    long long passedWeight = 0;
    long long failedWeight = 0;
    long long otherWeight = 0;

    void Add(Outcome iOutcome, long long iWeight);
    void Add(const Tally& iOther);
    int Checks() const noexcept { return passed + failed + other; }
    long long JudgedWeight() const noexcept { return passedWeight + failedWeight; }
    long long TotalWeight() const noexcept { return passedWeight + failedWeight + otherWeight; }
    // 100 * passed weight / judged weight; nothing when no weight was judged.
    std::optional<double> Score() const noexcept;
  };

  struct Check {
    std::uint32_t title = 0;  // index into Titles()
    std::int32_t weight = 0;
    bool hasWeight = false;   // false: the content holds no decimal weight for it (it weighs 0)
    bool recorded = false;    // false: the check came without a tuple (counted as other)
    Outcome outcome = Outcome::Other;
  };

  struct Node {
    std::string instance;    // the instance's label
    std::string physicalId;
    std::string type;
    int parent = -1;
    int depth = 0;
    int end = 0;             // one past the last node of the subtree
    int firstCheck = 0;      // the node's own checks: [firstCheck, endCheck)
    int endCheck = 0;
    Tally own;               // the node's own checks
    Tally total;             // the node and everything under it
  };

  // What the report is about, for the headers of every format.
  struct Heading {
    std::string resultName;
    std::string revision;
    std::string title;
    std::string owner;
    std::string created;     // ISO 8601, "2026-12-22T13:05:09Z"; empty when the server gave no date
    std::string objectLabel; // the object the result is attached to
    std::string objectId;
    std::string profileId;
    std::string profileName;
  };

  Heading heading;

  // Building, depth first: OpenNode, its checks, its children (each opened and closed), CloseNode.
  void OpenNode(std::string iInstance, std::string iPhysicalId, std::string iType);
  // iWeight nothing: no decimal weight recorded. A negative weight is kept as recorded but weighs 0 in
  // the tallies, so that a score stays between 0 and 100.
  void AddCheck(std::string_view iTitle, std::optional<int> iWeight, Outcome iOutcome, bool iRecorded) {
    AddCheck(Title(iTitle), iWeight, iOutcome, iRecorded);
  }
  // The same for a title numbered before (Title), for a caller that meets the same titles again.
  void AddCheck(std::uint32_t iTitle, std::optional<int> iWeight, Outcome iOutcome, bool iRecorded);
  // The number of a check's title in Titles(), entered when it is new.
  std::uint32_t Title(std::string_view iTitle);
  void CloseNode();
  // For a builder that learns the weights only from the whole tree: once every node is closed, gives
  // check iCheck its weight (nothing: none recorded), then tallies every node again (Retally).
  void SetWeight(std::size_t iCheck, std::optional<int> iWeight) noexcept {
    mChecks[iCheck].weight = iWeight.value_or(0);
    mChecks[iCheck].hasWeight = iWeight.has_value();
  }
  void Retally();
  // Room for that many checks, for a builder that knows about how many are coming.
  void ReserveChecks(std::size_t iChecks) { mChecks.reserve(iChecks); }
  void ReserveNodes(std::size_t iNodes) { mNodes.reserve(iNodes); }

  const std::vector<Node>& Nodes() const noexcept { return mNodes; }
  const std::vector<Check>& Checks() const noexcept { return mChecks; }
  const std::vector<std::string>& Titles() const noexcept { return mTitles; }
  const std::string& TitleOf(const Check& iCheck) const { return mTitles[iCheck.title]; }
  bool Empty() const noexcept { return mNodes.empty(); }
  // The root's total; empty for an empty report.
  Tally Totals() const { return mNodes.empty() ? Tally() : mNodes.front().total; }
  // The sum of the weights as the content records them, negative ones included (the plain tree's total).
  long long RecordedWeight() const noexcept;
  // The depth of the deepest node (0: the root alone, or an empty report).
  int Depth() const noexcept;

  // The direct children of node iNode, in order.
  template <typename F>
  void ForEachChild(int iNode, F&& iVisit) const {
    for (int child = iNode + 1; child < mNodes[iNode].end; child = mNodes[child].end) iVisit(child);
  }

  // A node's path: the instance labels from the root down, joined by a separator. A node deeper than
  // the indented levels is named by the labels of its last kIndentedLevels levels after kCutPath, so
  // that the paths of a deep chain grow with its depth, not its square.
  static constexpr std::string_view kCutPath = "…";
  std::string Path(int iNode, std::string_view iSeparator = "/") const;

  // Visits every node depth first: iOpen(node, path) when it opens, iClose(node) once its subtree is
  // done. The path (as Path() gives it) is kept as the walk goes, not rebuilt for each node.
  template <typename Open, typename Close>
  void Walk(Open&& iOpen, Close&& iClose, std::string_view iSeparator = "/") const {
    WalkPart(0, static_cast<int>(mNodes.size()), iOpen, iClose, iSeparator);
  }
  // The part of Walk from node iFrom's opening up to node iTo's (to the end when iTo is the node
  // count): the same calls with the same paths, so that the parts between ascending cuts make the
  // whole walk. Costs the depth of iFrom besides the part itself.
  template <typename Open, typename Close>
  void WalkPart(int iFrom, int iTo, Open&& iOpen, Close&& iClose, std::string_view iSeparator = "/") const {
    constexpr std::size_t kPathLevels = kIndentedLevels;
    std::vector<int> open;
    std::vector<std::size_t> lengths;  // of the path before each open node within the indented levels
    std::string path, cut;
    const int count = static_cast<int>(mNodes.size());
    const auto enter = [&](int iNode) {
      open.push_back(iNode);
      if (open.size() > kPathLevels) return;
      lengths.push_back(path.size());
      if (open.size() > 1) path += iSeparator;
      path += mNodes[iNode].instance;
    };
    if (iFrom < iTo) {
      std::vector<int> above;
      for (int node = mNodes[iFrom].parent; node >= 0; node = mNodes[node].parent) above.push_back(node);
      for (auto node = above.rbegin(); node != above.rend(); ++node) enter(*node);
    }
    for (int node = iFrom; node <= iTo; ++node) {
      while (!open.empty() && (node == count || mNodes[open.back()].end <= node)) {
        iClose(open.back());
        if (open.size() <= kPathLevels) {
          path.resize(lengths.back());
          lengths.pop_back();
        }
        open.pop_back();
      }
      if (node == iTo) break;
      enter(node);
      if (open.size() <= kPathLevels) {
        iOpen(node, static_cast<const std::string&>(path));
      } else {
        cut = kCutPath;
        for (std::size_t level = open.size() - kPathLevels; level < open.size(); ++level) {
          cut += iSeparator;
          cut += mNodes[open[level]].instance;
        }
        iOpen(node, static_cast<const std::string&>(cut));
      }
    }
  }

  // A score as a person reads it, "80.7%": cut, not rounded, to one decimal, so that 100.0% means
  // that nothing judged failed.
  static std::string Percent(double iScore);

  static const char* OutcomeName(Outcome iOutcome) noexcept { return ByOutcome(iOutcome, "passed", "failed", "other"); }
  // What a format calls, marks or colours an outcome: one of three by outcome.
  template <typename T>
  static constexpr T ByOutcome(Outcome iOutcome, T iPassed, T iFailed, T iOther) noexcept {
    return iOutcome == Outcome::Passed ? iPassed : iOutcome == Outcome::Failed ? iFailed : iOther;
  }

 private:
  std::vector<Node> mNodes;
  std::vector<Check> mChecks;
  std::vector<std::string> mTitles;
  MOXFlatNameIndex mTitleIndex;  // of places in mTitles
  std::vector<int> mOpen;
};
