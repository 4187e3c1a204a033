#pragma once
#include <cstdint>
#include <new>
#include "MOXBaseUnknown.h"

// One base for components written in C++ that implement one or more interfaces directly: reference
// counting and QueryInterface come from the list of interfaces, so a component holds only its own
// operations. Interfaces not in the list are looked up as ties in the dictionary. The count is the
// one of the first interface's MOXBaseUnknown: the other interfaces' bases keep theirs unused.
template <class FirstInterface, class... OtherInterfaces>
class MOXImplementation : public FirstInterface, public OtherInterfaces... {
 public:
  MOXResult QueryInterface(const MOXIID& iIID, void** oPointer) override {
    if (!oPointer) return MOX_E_POINTER;
    *oPointer = nullptr;
    if (iIID == IID_MOXBaseUnknown) {
      *oPointer = static_cast<MOXBaseUnknown*>(static_cast<FirstInterface*>(this));
    } else if (!(FindIn<FirstInterface>(iIID, oPointer) || (FindIn<OtherInterfaces>(iIID, oPointer) || ...))) {
      return static_cast<FirstInterface*>(this)->MOXBaseUnknown::QueryInterface(iIID, oPointer);
    }
    AddRef();
    return MOX_S_OK;
  }
  // The same counting as MOXBaseUnknown's, compiled in here: a count change is one atomic
  // instruction instead of a call into the host library for each.
  std::uint32_t AddRef() override { return FirstInterface::mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override {
    const std::uint32_t left = FirstInterface::mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete AsBase();
    return left;
  }

  static void* operator new(std::size_t iSize) noexcept { return MOXBaseUnknown::operator new(iSize); }
  static void operator delete(void* iPointer) noexcept { MOXBaseUnknown::operator delete(iPointer); }

  MOXBaseUnknown* AsBase() noexcept { return static_cast<FirstInterface*>(this); }

 private:
  template <class I>
  bool FindIn(const MOXIID& iIID, void** oPointer) {
    if (!(iIID == I::InterfaceId())) return false;
    *oPointer = static_cast<I*>(this);
    return true;
  }
};
