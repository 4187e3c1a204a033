#pragma once
#include <vector>
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXImplementation.h"

// Component "MOXKweManageInstance_HierarchyObject": makes report-tree nodes and keeps the roots
// registered with it while it lives.
class MOXHOST_API MOXKweManageInstance_HierarchyObject final
    : public MOXImplementation<MOXIKweManageInstance_HierarchyObject> {
 public:
  static constexpr const char* kComponentName = "MOXKweManageInstance_HierarchyObject";
  // Creation function registered under the component name; null when memory cannot be had.
  static MOXBaseUnknown* Create();

  MOXIKweHierarchyObject_var RegisterRootHierarchyObject(const MOXIKweHierarchyObject_var& iRoot) override;
  // Both make an unattached node; MOX_E_OUTOFMEMORY (oNode untouched) when it cannot be made.
  MOXResult CreateHierarchyObject(const MOXIInstance_var& iInstance, MOXIKweHierarchyObject_var& oNode) override;
  MOXResult CreateChildHierarchyObject(const MOXIInstance_var& iInstance, MOXIKweHierarchyObject_var& oNode) override;

  const std::vector<MOXIKweHierarchyObject_var>& Roots() const noexcept { return mRoots; }

 private:
  MOXKweManageInstance_HierarchyObject() = default;
  MOXResult MakeNode(const char* iOperation, const MOXIInstance_var& iInstance, MOXIKweHierarchyObject_var& oNode);

  std::vector<MOXIKweHierarchyObject_var> mRoots;
};
