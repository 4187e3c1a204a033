#include "MOXReportTreeBuilder.h"
#include <new>
#include <utility>

void MOXReportTreeBuilder::Reserve(std::size_t iPaths) {
  try {
    mNodes.reserve(iPaths);
    mNodeIndex.Reserve(iPaths);
  } catch (const std::bad_alloc&) {
    // Only room made ahead: without it the lists grow as nodes come.
  }
}

void MOXReportTreeBuilder::Walk(std::string_view iKey) {
  MOXIInstance_var elementInstance;
  bool madeNode = false;
  std::size_t start = 0;
  while (start <= iKey.size()) {
    std::size_t end = iKey.find('/', start);
    if (end == std::string_view::npos) end = iKey.size();
    const std::string_view id = iKey.substr(start, end - start);
    start = end + 1;
    if (id.empty()) continue;

    // The id's slot is asked for before the host looks the id up: the node index of a large tree is
    // megabytes, and the first load of the slot of an id not placed yet missed the cache once per
    // element (over half of the walk's own samples at 100,000 elements).
    const std::uint32_t hash = MOXFlatNameIndex::Hash(id);
    mNodeIndex.AskFor(hash);
    MOXIInstance_var found;
    bool topLevel = false;
    mId.AssignValid(id);  // a parsed key; keeps its buffer from one id to the next
    if (!FindComponent(mId, elementInstance, found, topLevel)) return;

    if (!madeNode) {
      if (const MOXIKweHierarchyObject_var* placed = PlacedNode(id, hash)) {
        mCurrent = *placed;
        continue;
      }
      if (!AddNode(id, hash, found, !topLevel)) return;
      if (topLevel && !mRoot) {
        mRoot = mCurrent;
        mRootManager->RegisterRootHierarchyObject(mRoot);
      }
      madeNode = true;
    } else {
      // Below the first new node of a path every node is made alike, the last one included: a
      // detached node that its parent adopts.
      if (!AddNode(id, hash, found, false)) return;
    }
  }
}

bool MOXReportTreeBuilder::FindComponent(const MOXUnicodeString& iId, MOXIInstance_var& ioElementInstance,
                                         MOXIInstance_var& oFound, bool& oTopLevel) {
  mUtilities->FindInstance(iId, MOXIInstance_var(), oFound);
  if (!!oFound) {
    ioElementInstance = oFound;
    oTopLevel = true;
    return true;
  }
  oTopLevel = false;
  if (!mCurrent) return false;
  mUtilities->FindInstance(iId, mCurrent->GetInstance(), oFound);
  if (!!oFound || !ioElementInstance) return true;  // without an element instance the walk goes on empty
  mUtilities->FindInstance(iId, ioElementInstance, oFound);
  return !!oFound;
}

bool MOXReportTreeBuilder::AddNode(std::string_view iId, std::uint32_t iHash, const MOXIInstance_var& iInstance,
                                   bool iAsChild) {
  MOXIKweHierarchyObject_var node;
  if (iAsChild)
    mNodeManager->CreateChildHierarchyObject(iInstance, node);
  else
    mNodeManager->CreateHierarchyObject(iInstance, node);
  // A node the host could not make is neither entered nor attached: the walk of this path stops.
  if (!node) return false;
  PlaceNode(iId, iHash, node);
  if (!!mCurrent) mCurrent->AddChild(node);
  mCurrent = std::move(node);
  return true;
}

const MOXIKweHierarchyObject_var* MOXReportTreeBuilder::PlacedNode(std::string_view iId, std::uint32_t iHash) const {
  const std::uint32_t at = mNodeIndex.Find(iId, iHash, [this](std::uint32_t i) { return mNodes[i].first; });
  return at == MOXFlatNameIndex::kAbsent ? nullptr : &mNodes[at].second;
}

void MOXReportTreeBuilder::PlaceNode(std::string_view iId, std::uint32_t iHash, const MOXIKweHierarchyObject_var& iNode) {
  const auto idAt = [this](std::uint32_t i) { return mNodes[i].first; };
  if (const std::uint32_t at = mNodeIndex.Find(iId, iHash, idAt); at != MOXFlatNameIndex::kAbsent) {
    mNodes[at].second = iNode;  // a later node of the same id takes its place
    return;
  }
  mNodes.emplace_back(iId, iNode);
  mNodeIndex.Insert(iId, iHash, static_cast<std::uint32_t>(mNodes.size() - 1), idAt);
}
