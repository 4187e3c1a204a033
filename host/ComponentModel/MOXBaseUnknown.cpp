/*
 * Reference counting, interface lookup and identity for component objects. A request for any id
 * but IID_MOXBaseUnknown goes through the dictionary to a tie creation function, so the pointer a
 * caller ends up with is often a tie and not the object itself. equal_to therefore asks both
 * pointers for IID_MOXBaseUnknown before it compares them. The class's operator new and delete,
 * together with CountLive, keep one count of live components for the process.
 */
#include "MOXBaseUnknown.h"
#include <new>
#include "MOXDictionary.h"
#include "MOXHostFaults.h"
#include "MOXMetaClass.h"

namespace {
// A bare tally: no other data is published through it, so relaxed order is enough wherever it
// changes.
std::atomic<std::int64_t> gLiveObjects{0};
}

MOXResult MOXBaseUnknown::QueryInterface(const MOXIID& iIID, void** oPointer) {
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = nullptr;
  if (iIID == IID_MOXBaseUnknown) {
    AddRef();
    *oPointer = this;
    return MOX_S_OK;
  }
  // GetMetaObject is virtual, so the search starts at the metaclass the object's own class
  // reports, not at the root's.
  const MOXTieCreationFunction createTie = MOXFillDictionary::FindTieCreationFunction(GetMetaObject(), iIID);
  if (!createTie) return MOX_E_NOINTERFACE;
  // The new tie holds its own reference on this object and comes with one reference for the caller.
  MOXBaseUnknown* tie = createTie(this, nullptr);
  if (!tie) return MOX_E_OUTOFMEMORY;
  *oPointer = tie;
  return MOX_S_OK;
}

// Relaxed order will do: the caller already holds a reference, so the object cannot go away during
// the call.
std::uint32_t MOXBaseUnknown::AddRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t MOXBaseUnknown::Release() {
  // fetch_sub gives the count before the change: from 1, left is 0 and the object goes.
  // Acquire-release order lets the deleting thread see what others wrote before their own Release.
  // The return reads only the local, since the member may be gone.
  const std::uint32_t left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

MOXResult MOXBaseUnknown::GetTypeInfoCount(unsigned int* oCount) {
  if (!oCount) return MOX_E_POINTER;
  *oCount = 0;
  return MOX_S_OK;
}

MOXResult MOXBaseUnknown::GetTypeInfo(unsigned int, unsigned long, void** oInfo) {
  if (oInfo) *oInfo = nullptr;
  return MOX_E_NOTIMPL;
}

MOXResult MOXBaseUnknown::GetIDsOfNames(const MOXIID&, char**, unsigned int, unsigned long, long*) {
  return MOX_E_NOTIMPL;
}

MOXResult MOXBaseUnknown::Invoke(long, const MOXIID&, unsigned long, unsigned short, void*, void*, void*,
                                 unsigned int*) {
  return MOX_E_NOTIMPL;
}

MOXResult MOXBaseUnknown::QueryInterface(const char* iInterfaceName, void** oPointer) {
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = nullptr;
  if (!iInterfaceName) return MOX_E_NOINTERFACE;
  const MOXMetaClass* meta = MOXMetaClass::Find(iInterfaceName);
  // The root is matched by its metaclass, so its name works whether or not that metaclass carries
  // an interface id.
  if (meta == MetaObject()) return QueryInterface(IID_MOXBaseUnknown, oPointer);
  if (!meta || !meta->GetInterfaceId()) return MOX_E_NOINTERFACE;
  return QueryInterface(*meta->GetInterfaceId(), oPointer);
}

MOXBaseUnknown::~MOXBaseUnknown() = default;

MOXMetaClass* MOXBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* MOXBaseUnknown::IsA() const {
  const MOXMetaClass* meta = GetMetaObject();
  return meta ? meta->GetClassName() : "MOXBaseUnknown";
}

int MOXBaseUnknown::IsAKindOf(const char* iClassName) const {
  const MOXMetaClass* meta = GetMetaObject();
  return meta ? meta->IsAKindOf(iClassName) : 0;
}

MOXBaseUnknown* MOXBaseUnknown::GetImpl(int) const { return const_cast<MOXBaseUnknown*>(this); }

int MOXBaseUnknown::IsNull() const { return 0; }

int MOXBaseUnknown::IsEqual(MOXBaseUnknown* iOther) const {
  return equal_to(const_cast<MOXBaseUnknown*>(this), iOther) ? 1 : 0;
}

MOXResult MOXBaseUnknown::ChangeComponentState(int, int, const void*) { return MOX_E_NOTIMPL; }

void* MOXBaseUnknown::operator new(std::size_t iSize) noexcept {
  // Being noexcept, a null return makes the new expression skip the constructor and yield null.
  // Only memory really obtained is counted, which keeps the tally in step with operator delete.
  if (MOXHostFaults::ConsumeAllocationFailure()) return nullptr;
  void* memory = ::operator new(iSize, std::nothrow);
  if (memory) gLiveObjects.fetch_add(1, std::memory_order_relaxed);
  return memory;
}

void MOXBaseUnknown::operator delete(void* iPointer) noexcept {
  if (!iPointer) return;
  gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
  ::operator delete(iPointer);
}

MOXMetaClass* MOXBaseUnknown::MetaObject() {
  static MOXMetaClass* const meta =
      hlm::internal::fct_RetrieveMetaObject("MOXBaseUnknown", Interface, nullptr, "MOXNull", "ComponentModel",
                                            sizeof(MOXBaseUnknown));
  return meta;
}

void MOXBaseUnknown::CountLive(int iChange) noexcept { gLiveObjects.fetch_add(iChange, std::memory_order_relaxed); }

std::int64_t MOXBaseUnknown::LiveObjectCount() noexcept { return gLiveObjects.load(std::memory_order_relaxed); }

namespace {

// The object behind a pointer, with one reference that the caller releases; null when it has none.
MOXBaseUnknown* Identity(MOXBaseUnknown* iPointer) {
  void* raw = nullptr;
  if (MOXFailed(iPointer->QueryInterface(IID_MOXBaseUnknown, &raw))) return nullptr;
  return static_cast<MOXBaseUnknown*>(raw);
}

}  // namespace

bool equal_to(MOXBaseUnknown* iA, MOXBaseUnknown* iB) {
  if (!iA || !iB) return iA == iB;
  if (iA == iB) return true;
  // Both references are held until after the comparison, so neither address can be freed and
  // reused in between.
  MOXBaseUnknown* a = Identity(iA);
  MOXBaseUnknown* b = Identity(iB);
  // Two failed lookups would both give null; they count as different, not as the same object.
  const bool same = a && b ? a == b : false;
  if (a) a->Release();
  if (b) b->Release();
  return same;
}
