#pragma once
#include <utility>
#include <vector>
#include <boost/container/small_vector.hpp>
#include "MOXIKweHierarchyObject.h"
#include "MOXImplementation.h"

// One node of a report tree: the instance it stands for, its children and its checks with their
// tuples, each kept in the order it was added. A node holds its children; it does not know its parent.
class MOXHOST_API MOXKweHierarchyObject final : public MOXImplementation<MOXIKweHierarchyObject> {
 public:
  // Null when memory cannot be had.
  static MOXIKweHierarchyObject_var Make(const MOXIInstance_var& iInstance);

  MOXIInstance_var GetInstance() override { return mInstance; }
  // MOX_E_FAIL for a null child, the node itself or a node above it: a tree holds no cycle.
  MOXResult AddChild(MOXVar<MOXIKweHierarchyObject> iChild) override;
  // MOX_E_FAIL for a null check.
  MOXResult AddCheck(const MOXICheck_var& iCheck, const MOXIReportObject_var& iTuple) override;

  MOXListVal<MOXVar<MOXIKweHierarchyObject>> GetChildren() override;
  int GetCheckCount() override { return static_cast<int>(mChecks.size()); }
  // MOX_E_FAIL (outputs untouched) outside 1..GetCheckCount().
  MOXResult GetCheckAt(int iIndex, MOXICheck_var& oCheck, MOXIReportObject_var& oTuple) override;

  // A node's memory comes from the thread's slabs (MOXSpeedSlabs): a tree's nodes are made together
  // and let go together. Null when memory cannot be had, or when a test asked for it (MOXHostFaults).
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iBlock) noexcept;

  // Frees the nodes below level by level: a tree is as deep as its structure, which may be far deeper
  // than one destructor per level on the stack allows.
  ~MOXKweHierarchyObject() override;

 private:
  explicit MOXKweHierarchyObject(MOXIInstance_var iInstance) : mInstance(std::move(iInstance)) {}
  // True when this node is iNode or lies below it.
  bool Below(MOXIKweHierarchyObject* iNode);

  MOXIInstance_var mInstance;
  // Room for a usual node's children and checks inside the node: a rebuild makes a node per element
  // with the checks of its every ruleset entry (fifteen in a three-entry element), and the lists'
  // own allocations were a third of a node's cost at 100,000 elements.
  static constexpr std::size_t kChildrenInside = 2;
  static constexpr std::size_t kChecksInside = 16;
  boost::container::small_vector<MOXIKweHierarchyObject_var, kChildrenInside> mChildren;
  boost::container::small_vector<std::pair<MOXICheck_var, MOXIReportObject_var>, kChecksInside> mChecks;
};
