#include "MOXKweHierarchyObject.h"
#include <iterator>
#include "MOXExactClass.h"
#include "MOXHostFaults.h"
#include "MOXKweCallRecorder.h"
#include "MOXSpeedSlabs.h"

void* MOXKweHierarchyObject::operator new(std::size_t iSize) noexcept {
  if (MOXHostFaults::ConsumeAllocationFailure()) return nullptr;
  void* block = MOXSpeedSlabs::Take(iSize);
  if (block) CountLive(+1);
  return block;
}

void MOXKweHierarchyObject::operator delete(void* iBlock) noexcept {
  if (!iBlock) return;
  CountLive(-1);
  MOXSpeedSlabs::Give(iBlock);
}

MOXIKweHierarchyObject_var MOXKweHierarchyObject::Make(const MOXIInstance_var& iInstance) {
  return MOXIKweHierarchyObject_var::Adopt(new MOXKweHierarchyObject(iInstance));
}

MOXKweHierarchyObject::~MOXKweHierarchyObject() {
  if (mChildren.empty()) return;  // a leaf, or a node whose children the node above it took over
  std::vector<MOXIKweHierarchyObject_var> pending(std::make_move_iterator(mChildren.begin()),
                                                  std::make_move_iterator(mChildren.end()));
  mChildren.clear();
  while (!pending.empty()) {
    MOXIKweHierarchyObject_var node = std::move(pending.back());
    pending.pop_back();
    auto* own = MOXExactClass<MOXKweHierarchyObject>(node.get());
    if (!own || own->mChildren.empty()) continue;
    // Two references, this handle's and the one just taken, mean nobody else holds the node: it goes
    // when the handle does, so its children are taken over first and freed here instead.
    if (own->AddRef() == 2) {
      for (MOXIKweHierarchyObject_var& child : own->mChildren) pending.push_back(std::move(child));
      own->mChildren.clear();
    }
    own->Release();
  }
}

MOXResult MOXKweHierarchyObject::AddChild(MOXVar<MOXIKweHierarchyObject> iChild) {
  MOX_KWE_RECORD("AddChild(" + MOXKweCallRecorder::NameOf(mInstance.get()) + ", " +
                 (iChild ? MOXKweCallRecorder::NameOf(iChild->GetInstance().get()) : std::string("null")) + ")");
  if (!iChild || Below(iChild.get())) return MOX_E_FAIL;
  mChildren.push_back(std::move(iChild));
  return MOX_S_OK;
}

MOXResult MOXKweHierarchyObject::AddCheck(const MOXICheck_var& iCheck, const MOXIReportObject_var& iTuple) {
  MOX_KWE_RECORD("AddCheck(" + MOXKweCallRecorder::NameOf(mInstance.get()) + ", " +
                 (iCheck ? iCheck->GetName().UTF8() : std::string("null")) + ", " + (iTuple ? "tuple" : "null") + ")");
  if (!iCheck) return MOX_E_FAIL;
  mChecks.emplace_back(iCheck, iTuple);
  return MOX_S_OK;
}

bool MOXKweHierarchyObject::Below(MOXIKweHierarchyObject* iNode) {
  // Nodes made elsewhere cannot be walked here; the rebuild only attaches fresh nodes, so the walk is short.
  if (iNode == this) return true;
  const auto* fresh = MOXExactClass<MOXKweHierarchyObject>(iNode);
  if (!fresh || fresh->mChildren.empty()) return false;  // the usual case needs no list
  std::vector<MOXIKweHierarchyObject*> pending{iNode};
  while (!pending.empty()) {
    MOXIKweHierarchyObject* node = pending.back();
    pending.pop_back();
    if (node == this) return true;
    if (const auto* own = MOXExactClass<MOXKweHierarchyObject>(node))
      for (const MOXIKweHierarchyObject_var& child : own->mChildren) pending.push_back(child.get());
  }
  return false;
}

MOXListVal<MOXVar<MOXIKweHierarchyObject>> MOXKweHierarchyObject::GetChildren() {
  MOXListVal<MOXVar<MOXIKweHierarchyObject>> children;
  children.Reserve(static_cast<int>(mChildren.size()));
  for (const MOXIKweHierarchyObject_var& child : mChildren) children.Append(child);
  return children;
}

MOXResult MOXKweHierarchyObject::GetCheckAt(int iIndex, MOXICheck_var& oCheck, MOXIReportObject_var& oTuple) {
  if (iIndex < 1 || iIndex > GetCheckCount()) return MOX_E_FAIL;
  const auto& [check, tuple] = mChecks[static_cast<std::size_t>(iIndex - 1)];
  oCheck = check;
  oTuple = tuple;
  return MOX_S_OK;
}
