#include "MOXTieSupport.h"
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Live tie states by address. A tie's state lies inside the tie object, so the first state at or
// after a tie's address is that tie's own: this is how Tie_Query reaches the implementation object.
struct LiveTie {
  MOXTieState* state;
  const MOXMetaClass* meta;
};

struct TieStates {
  std::mutex mutex;
  std::map<const void*, LiveTie, std::less<>> byAddress;
};

TieStates& States() {
  static TieStates* states = new TieStates;
  return *states;
}

// The implementation object behind a tie of that metaclass; null when the tie is not a live one.
MOXBaseUnknown* ImplementationOf(const MOXBaseUnknown* iTie, const MOXMetaClass* iTieMeta) {
  TieStates& states = States();
  std::lock_guard lock(states.mutex);
  const auto found = states.byAddress.lower_bound(static_cast<const void*>(iTie));
  if (found == states.byAddress.end() || found->second.meta != iTieMeta) return nullptr;
  return found->second.state->mImplementation;
}

}  // namespace

namespace hlm::internal {

void Tie_Construct(MOXTieState& ioTie, MOXMetaClass* iTieMeta, MOXBaseUnknown* iImplementation, const MOXClassId&,
                   ENUMTypeOfClass, void*&, MOXCreateItselfFunction, MOXBaseUnknown*) {
  ioTie.mImplementation = iImplementation;
  if (iImplementation) iImplementation->AddRef();
  ioTie.mCount.store(1, std::memory_order_relaxed);
  TieStates& states = States();
  std::lock_guard lock(states.mutex);
  states.byAddress[&ioTie] = LiveTie{&ioTie, iTieMeta};
}

MOXResult Tie_Query(MOXBaseUnknown* iTie, MOXMetaClass* iTieMeta, int, const MOXIID& iIID, void** oPointer) {
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = nullptr;
  if (!iTie) return MOX_E_POINTER;
  const MOXIID* own = iTieMeta ? iTieMeta->GetInterfaceId() : nullptr;
  if (own && *own == iIID && !(iIID == IID_MOXBaseUnknown)) {
    iTie->AddRef();
    *oPointer = iTie;
    return MOX_S_OK;
  }
  MOXBaseUnknown* implementation = ImplementationOf(iTie, iTieMeta);
  if (!implementation) return MOX_E_NOINTERFACE;
  return implementation->QueryInterface(iIID, oPointer);
}

std::uint32_t Tie_AddRef(MOXBaseUnknown*, ENUMTypeOfClass, std::atomic<std::uint32_t>& ioCount) {
  return ioCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Tie_Release(int& ioLastGone, MOXTieState& ioTie, ENUMTypeOfClass) {
  const std::uint32_t left = ioTie.mCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) ioLastGone = 1;
  return left;
}

void Tie_Destruct(MOXTieState& ioTie, ENUMTypeOfClass) {
  {
    TieStates& states = States();
    std::lock_guard lock(states.mutex);
    states.byAddress.erase(&ioTie);
  }
  if (MOXBaseUnknown* implementation = std::exchange(ioTie.mImplementation, nullptr)) implementation->Release();
}

}  // namespace hlm::internal
