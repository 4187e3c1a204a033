#include "MOXDqReportOrigins.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "MOXDqReport.h"
#include "MOXDqReportWeights.h"

namespace {

using Entry = MOXDqReportWeights::Entry;
constexpr std::uint32_t kNone = MOXDqReportTexts::kAbsent;
constexpr int kNoNode = -1;

// The report's nodes by parent and id: where a key's walk goes from one node to the next. One flat
// table of node numbers, probed by (parent, id): no allocation per node.
class NodePlaces {
 public:
  explicit NodePlaces(const MOXDqReport& iReport) : mNodes(iReport.Nodes()) {
    std::size_t capacity = 16;
    while (capacity < 2 * mNodes.size()) capacity *= 2;
    mSlots.assign(capacity, kNoNode);
    for (int n = 0; n < static_cast<int>(mNodes.size()); ++n) {
      const std::uint32_t id = mIds.Intern(mNodes[n].physicalId);
      mNodeIds.push_back(id);
      // A later node of an id takes its place.
      mSlots[Slot(mNodes[n].parent, id)] = n;
      if (id == mPlaced.size()) mPlaced.push_back(n);
      mPlaced[id] = n;
    }
  }

  std::uint32_t Id(std::string_view iId) const noexcept { return mIds.Find(iId); }
  // The child of iParent (kNoNode: the root) with that id, or kNoNode.
  int Child(int iParent, std::uint32_t iId) const noexcept { return mSlots[Slot(iParent, iId)]; }
  // The node placed under that id.
  int Placed(std::uint32_t iId) const noexcept { return mPlaced[iId]; }

 private:
  // The slot of (iParent, iId): its node's, or the empty one where it would go.
  std::size_t Slot(int iParent, std::uint32_t iId) const noexcept {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(iParent + 1)) << 32 | iId;
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask) {
      const int node = mSlots[i];
      if (node == kNoNode || (mNodes[node].parent == iParent && mNodeIds[node] == iId)) return i;
    }
  }

  const std::vector<MOXDqReport::Node>& mNodes;
  MOXDqReportTexts mIds;
  std::vector<std::uint32_t> mNodeIds;  // by node
  std::vector<int> mSlots;
  std::vector<int> mPlaced;  // by id
};

// The node tables, made when a key first needs them: a content that lists its elements in the order
// of the report's nodes, each key its node's path from the root (as a rebuild's own contents do),
// needs none (at 1,000,000 elements, making them cost more than all the rest of the placing).
class LazyPlaces {
 public:
  explicit LazyPlaces(const MOXDqReport& iReport) : mReport(iReport) {}
  const NodePlaces& operator()() {
    if (!mPlaces) mPlaces.emplace(mReport);
    return *mPlaces;
  }

 private:
  const MOXDqReport& mReport;
  std::optional<NodePlaces> mPlaces;
};

// The node whose path from the root is iKey's ids (empty ones passed by), or kNoNode. iNext, the node
// after the one the key before went to, is tried first.
int NodeOfRootPath(std::string_view iKey, int iNext, const std::vector<MOXDqReport::Node>& iNodes, LazyPlaces& ioPlaces) {
  while (!iKey.empty() && iKey.back() == '/') iKey.remove_suffix(1);
  const std::string_view lastId = MOXDqReportWeights::ElementIdOf(iKey);
  int found = kNoNode;
  if (iNext >= 0 && iNext < static_cast<int>(iNodes.size()) && iNodes[iNext].physicalId == lastId) {
    found = iNext;
  } else {
    const std::uint32_t last = ioPlaces().Id(lastId);
    if (last == kNone) return kNoNode;
    found = ioPlaces().Placed(last);
  }
  int node = found;
  for (std::size_t end = iKey.size();;) {
    while (end > 0 && iKey[end - 1] == '/') --end;
    if (end == 0) return node == kNoNode ? found : kNoNode;
    if (node == kNoNode) return kNoNode;
    const std::size_t slash = iKey.rfind('/', end - 1);
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    if (iKey.substr(start, end - start) != iNodes[node].physicalId) return kNoNode;
    node = iNodes[node].parent;
    end = start;
  }
}

// The node each content element's checks go to, as the rebuild's walk of the keys places them: from a
// top-level object (the root), under the node reached, or under the element's top-level object. Past a
// top-level object the walk stops at an id it cannot place; before one, the node placed under the id
// before is taken, and an id without one makes a node without an instance, where no check hangs. A
// key that places nothing leaves the node where it was.
std::vector<int> Landings(const MOXDqReportWeights& iWeights, const MOXDqReport& iReport) {
  std::vector<int> landings;
  landings.reserve(iWeights.Elements().size());
  LazyPlaces places(iReport);
  int current = kNoNode;
  for (const MOXDqReportWeights::ContentElement& element : iWeights.Elements()) {
    const std::string_view key = iWeights.KeyOf(element);
    // Most keys name the path of their node from the root: the node's own ids say so.
    if (const int node = NodeOfRootPath(key, current + 1, iReport.Nodes(), places); node != kNoNode) {
      landings.push_back(current = node);
      continue;
    }
    const NodePlaces& tables = places();
    int top = kNoNode;
    for (std::size_t start = 0; start <= key.size();) {
      const std::size_t end = std::min(key.find('/', start), key.size());
      const std::string_view id = key.substr(start, end - start);
      start = end + 1;
      if (id.empty()) continue;
      const std::uint32_t number = tables.Id(id);
      int next = number == kNone ? kNoNode : tables.Child(kNoNode, number);
      const bool topLevel = next != kNoNode;
      if (number != kNone && !topLevel) {
        if (current != kNoNode) next = tables.Child(current, number);
        if (next == kNoNode) next = top != kNoNode ? tables.Child(top, number) : tables.Placed(number);
      }
      if (next == kNoNode) {
        if (top == kNoNode) current = kNoNode;
        break;
      }
      if (topLevel) top = next;
      current = next;
    }
    landings.push_back(current);
  }
  return landings;
}

// The titles found for the check keys that come again in an element, by the first entry with the key:
// the rebuild shows every later entry of the key as the check found first. Few keys come again.
using FoundTitles = std::unordered_map<std::uint32_t, std::uint32_t>;

// The content checks that may have made one node's outcomes, in content order, and which of them did.
class NodeChecks {
 public:
  NodeChecks(const MOXDqReportWeights& iWeights, FoundTitles& ioFound) : mWeights(iWeights), mFound(ioFound) {}

  // The next check, from iElements' entries on, that made an outcome of title iTitle; null when none
  // does (the outcomes after it are then not told by content order).
  const Entry* Next(const std::uint32_t* iFirst, const std::uint32_t* iEnd, std::uint32_t iTitle) {
    if (mLost) return nullptr;
    const std::vector<Entry>& entries = mWeights.Entries();
    for (const std::uint32_t* element = iFirst + mElement; element < iEnd; ++element, mEntry = 0) {
      const MOXDqReportWeights::ContentElement& read = mWeights.Elements()[*element];
      for (std::uint32_t place = read.firstEntry + mEntry; place < read.endEntry; ++place) {
        const Entry& entry = entries[place];
        if (!entry.repeatsKey && !entry.keyMetAgain) {
          if (entry.title != iTitle) continue;
        } else {
          const std::uint32_t first = entry.repeatsKey ? mWeights.FirstOfKey(place) : place;
          const auto known = mFound.find(first);
          if ((known != mFound.end() ? known->second : entry.title) != iTitle) continue;
          if (known == mFound.end()) mFound.emplace(first, entry.title);
        }
        mElement = static_cast<std::uint32_t>(element - iFirst);
        mEntry = place + 1 - read.firstEntry;
        return &entry;
      }
    }
    mLost = true;
    return nullptr;
  }

 private:
  const MOXDqReportWeights& mWeights;
  FoundTitles& mFound;
  std::uint32_t mElement = 0;  // of the node's elements
  std::uint32_t mEntry = 0;    // of that element's entries
  bool mLost = false;
};

}  // namespace

void MOXDqReportOrigins::Weigh(MOXDqReportWeights& ioWeights, MOXDqReport& ioReport) {
  const std::vector<MOXDqReport::Node>& nodes = ioReport.Nodes();
  const std::vector<int> landings = Landings(ioWeights, ioReport);

  // The elements of each node, in content order.
  std::vector<std::uint32_t> starts(nodes.size() + 1, 0);
  for (const int node : landings)
    if (node != kNoNode) ++starts[node + 1];
  for (std::size_t n = 1; n < starts.size(); ++n) starts[n] += starts[n - 1];
  std::vector<std::uint32_t> byNode(starts.back());
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::uint32_t e = 0; e < landings.size(); ++e)
      if (landings[e] != kNoNode) byNode[next[landings[e]]++] = e;
  }

  // The report's titles as the weights number them.
  std::vector<std::uint32_t> titles;
  titles.reserve(ioReport.Titles().size());
  for (const std::string& title : ioReport.Titles()) titles.push_back(ioWeights.Title(title));

  FoundTitles found;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const MOXDqReport::Node& node = nodes[n];
    NodeChecks checks(ioWeights, found);
    std::uint32_t element = MOXDqReportWeights::kNoElement;  // by id, for outcomes not told by order
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      const std::uint32_t title = titles[ioReport.Checks()[c].title];
      if (const Entry* entry = checks.Next(byNode.data() + starts[n], byNode.data() + starts[n + 1], title)) {
        if (entry->hasWeight) ioReport.SetWeight(c, entry->weight);
        continue;
      }
      if (element == MOXDqReportWeights::kNoElement) element = ioWeights.Element(node.physicalId);
      ioReport.SetWeight(c, ioWeights.Take(element, title));
    }
  }
  ioReport.Retally();
}
