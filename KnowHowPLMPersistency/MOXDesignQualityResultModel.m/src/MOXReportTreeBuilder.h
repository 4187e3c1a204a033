#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "MOXFlatNameIndex.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"

// Makes the nodes of a report tree for the element paths of a result content, one path after the
// other. The node map and the current node carry over from one path to the next, so a path that runs
// through ids placed before follows their nodes, and a path whose first id is not a top-level object
// continues under the node that the path before it ended on.
class MOXReportTreeBuilder {
 public:
  // iRootManager only registers the first top-level node; iNodeManager makes every node. ioRoot,
  // when it comes in empty, receives the first top-level node.
  MOXReportTreeBuilder(const MOXIKweQualityRulesUtilities_var& iUtilities,
                       const MOXIKweManageInstance_HierarchyObject_var& iRootManager,
                       const MOXIKweManageInstance_HierarchyObject_var& iNodeManager,
                       MOXIKweHierarchyObject_var& ioRoot) noexcept
      : mUtilities(iUtilities), mRootManager(iRootManager), mNodeManager(iNodeManager), mRoot(ioRoot) {}

  // Room for the nodes of about iPaths paths, so that a large tree's index is not grown and copied
  // again and again while it is built.
  void Reserve(std::size_t iPaths);
  // Walks the "/"-separated ids of one element key; empty ids are skipped. The builder keeps views of
  // the ids: every key must outlive it (the keys are the content's own text).
  void Walk(std::string_view iKey);
  // The node that the last walk ended on; empty until a node has been reached.
  const MOXIKweHierarchyObject_var& Current() const noexcept { return mCurrent; }

 private:
  // Finds the instance of one id of the path: at top level, else under the current node's instance,
  // else under the element's top-level instance. False when the walk must stop.
  bool FindComponent(const MOXUnicodeString& iId, MOXIInstance_var& ioElementInstance, MOXIInstance_var& oFound,
                     bool& oTopLevel);
  // Makes a node, enters it under the id (of that MOXFlatNameIndex::Hash) and hangs it below the
  // current node, which it becomes.
  bool AddNode(std::string_view iId, std::uint32_t iHash, const MOXIInstance_var& iInstance, bool iAsChild);

  const MOXIKweQualityRulesUtilities_var& mUtilities;
  const MOXIKweManageInstance_HierarchyObject_var& mRootManager;
  const MOXIKweManageInstance_HierarchyObject_var& mNodeManager;
  MOXIKweHierarchyObject_var& mRoot;
  // The node entered under an id (of that hash), or null.
  const MOXIKweHierarchyObject_var* PlacedNode(std::string_view iId, std::uint32_t iHash) const;
  void PlaceNode(std::string_view iId, std::uint32_t iHash, const MOXIKweHierarchyObject_var& iNode);
  // Nodes by id in one flat index of places in a list, keyed by views into the keys walked: no string
  // and no hash node is made per node, and a lookup that misses reads one slot.
  std::vector<std::pair<std::string_view, MOXIKweHierarchyObject_var>> mNodes;
  MOXFlatNameIndex mNodeIndex;
  MOXIKweHierarchyObject_var mCurrent;
  MOXUnicodeString mId;  // the id being looked up
};
