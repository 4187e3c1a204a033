#include "MOXReportTreeBuilder.h"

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

    MOXIInstance_var found;
    bool topLevel = false;
    mId.Assign(id);  // keeps its buffer from one id to the next
    if (!FindComponent(mId, elementInstance, found, topLevel)) return;

    if (!madeNode) {
      if (const MOXIKweHierarchyObject_var* placed = PlacedNode(id)) {
        mCurrent = *placed;
        continue;
      }
      if (!AddNode(id, found, !topLevel)) return;
      if (topLevel && !mRoot) {
        mRoot = mCurrent;
        mRootManager->RegisterRootHierarchyObject(mRoot);
      }
      madeNode = true;
    } else {
      // Below the first new node of a path every node is made alike, the last one included: a
      // detached node that its parent adopts.
      if (!AddNode(id, found, false)) return;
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

bool MOXReportTreeBuilder::AddNode(std::string_view iId, const MOXIInstance_var& iInstance, bool iAsChild) {
  MOXIKweHierarchyObject_var node;
  if (iAsChild)
    mNodeManager->CreateChildHierarchyObject(iInstance, node);
  else
    mNodeManager->CreateHierarchyObject(iInstance, node);
  // A node the host could not make is neither entered nor attached: the walk of this path stops.
  if (!node) return false;
  PlaceNode(iId, node);
  if (!!mCurrent) mCurrent->AddChild(node);
  mCurrent = node;
  return true;
}

const MOXIKweHierarchyObject_var* MOXReportTreeBuilder::PlacedNode(std::string_view iId) const {
  const std::uint32_t at = mNodeIndex.Find(iId, [this](std::uint32_t i) { return mNodes[i].first; });
  return at == MOXFlatNameIndex::kAbsent ? nullptr : &mNodes[at].second;
}

void MOXReportTreeBuilder::PlaceNode(std::string_view iId, const MOXIKweHierarchyObject_var& iNode) {
  const auto idAt = [this](std::uint32_t i) { return mNodes[i].first; };
  if (const std::uint32_t at = mNodeIndex.Find(iId, idAt); at != MOXFlatNameIndex::kAbsent) {
    mNodes[at].second = iNode;  // a later node of the same id takes its place
    return;
  }
  mNodes.emplace_back(iId, iNode);
  mNodeIndex.Insert(iId, static_cast<std::uint32_t>(mNodes.size() - 1), idAt);
}
