#pragma once
#include <functional>
#include <unordered_map>
#include <string>
#include <string_view>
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

  // Walks the "/"-separated ids of one element key; empty ids are skipped.
  void Walk(std::string_view iKey);
  // The node that the last walk ended on; empty until a node has been reached.
  const MOXIKweHierarchyObject_var& Current() const noexcept { return mCurrent; }

 private:
  // Finds the instance of one id of the path: at top level, else under the current node's instance,
  // else under the element's top-level instance. False when the walk must stop.
  bool FindComponent(const MOXUnicodeString& iId, MOXIInstance_var& ioElementInstance, MOXIInstance_var& oFound,
                     bool& oTopLevel);
  // Makes a node, enters it under the id and hangs it below the current node, which it becomes.
  bool AddNode(std::string_view iId, const MOXIInstance_var& iInstance, bool iAsChild);

  const MOXIKweQualityRulesUtilities_var& mUtilities;
  const MOXIKweManageInstance_HierarchyObject_var& mRootManager;
  const MOXIKweManageInstance_HierarchyObject_var& mNodeManager;
  MOXIKweHierarchyObject_var& mRoot;
  // Looked up by view: no string is made per id of a path.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view iId) const noexcept { return std::hash<std::string_view>{}(iId); }
  };
  std::unordered_map<std::string, MOXIKweHierarchyObject_var, IdHash, std::equal_to<>> mNodes;
  MOXIKweHierarchyObject_var mCurrent;
  MOXUnicodeString mId;  // the id being looked up
};
