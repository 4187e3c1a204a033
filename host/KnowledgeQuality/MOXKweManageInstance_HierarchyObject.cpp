/*
 * Makes report-tree nodes and remembers the roots handed to it, recording each request with
 * MOXKweCallRecorder. The two creation methods differ only in the operation name they pass to
 * MakeNode. Neither one links the new node to a parent or registers it: the caller does that with
 * AddChild or RegisterRootHierarchyObject.
 */
#include "MOXKweManageInstance_HierarchyObject.h"
#include <string>
#include "MOXKweCallRecorder.h"
#include "MOXKweHierarchyObject.h"

MOXBaseUnknown* MOXKweManageInstance_HierarchyObject::Create() {
  auto* manager = new MOXKweManageInstance_HierarchyObject();
  return manager ? manager->AsBase() : nullptr;
}

MOXIKweHierarchyObject_var MOXKweManageInstance_HierarchyObject::RegisterRootHierarchyObject(
    const MOXIKweHierarchyObject_var& iRoot) {
  MOX_KWE_RECORD("RegisterRootHierarchyObject(" +
                 (iRoot ? MOXKweCallRecorder::NameOf(iRoot->GetInstance().get()) : std::string("null")) + ")");
  // A null root is recorded but not kept, so mRoots holds no null entry. There is no check for
  // duplicates: a root registered twice is listed twice.
  if (iRoot) mRoots.push_back(iRoot);
  return iRoot;
}

MOXResult MOXKweManageInstance_HierarchyObject::MakeNode(const char* iOperation, const MOXIInstance_var& iInstance,
                                                         MOXIKweHierarchyObject_var& oNode) {
  MOX_KWE_RECORD(std::string(iOperation) + "(" + MOXKweCallRecorder::NameOf(iInstance.get()) + ")");
  // Made in a local handle first, so that oNode is replaced only once there is a node to put in
  // it.
  MOXIKweHierarchyObject_var node = MOXKweHierarchyObject::Make(iInstance);
  if (!node) return MOX_E_OUTOFMEMORY;
  oNode = std::move(node);
  return MOX_S_OK;
}

MOXResult MOXKweManageInstance_HierarchyObject::CreateHierarchyObject(const MOXIInstance_var& iInstance,
                                                                      MOXIKweHierarchyObject_var& oNode) {
  return MakeNode("CreateHierarchyObject", iInstance, oNode);
}

MOXResult MOXKweManageInstance_HierarchyObject::CreateChildHierarchyObject(const MOXIInstance_var& iInstance,
                                                                           MOXIKweHierarchyObject_var& oNode) {
  return MakeNode("CreateChildHierarchyObject", iInstance, oNode);
}
