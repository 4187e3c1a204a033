#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXIKweHierarchyObject.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIKweManageInstance_HierarchyObject, 0x0b);

// Makes the nodes of a report tree and keeps its registered roots.
class MOXHOST_API MOXIKweManageInstance_HierarchyObject : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIKweManageInstance_HierarchyObject)
  // Registers the first top-level node of a rebuilt tree; returns the registered node.
  virtual MOXIKweHierarchyObject_var RegisterRootHierarchyObject(const MOXIKweHierarchyObject_var& iRoot) = 0;
  // A new node for the instance (which may be null), not attached anywhere.
  virtual MOXResult CreateHierarchyObject(const MOXIInstance_var& iInstance, MOXIKweHierarchyObject_var& oNode) = 0;
  virtual MOXResult CreateChildHierarchyObject(const MOXIInstance_var& iInstance, MOXIKweHierarchyObject_var& oNode) = 0;
};

using MOXIKweManageInstance_HierarchyObject_var = MOXVar<MOXIKweManageInstance_HierarchyObject>;
