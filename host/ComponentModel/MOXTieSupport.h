#pragma once
#include <atomic>
#include <cstdint>
#include "MOXBaseUnknown.h"
#include "MOXHostExport.h"
#include "MOXMetaClass.h"

using MOXCreateItselfFunction = MOXBaseUnknown* (*)();

// State that every tie carries: the implementation object it forwards to and its own count.
struct MOXHOST_API MOXTieState {
  MOXBaseUnknown* mImplementation = nullptr;
  std::atomic<std::uint32_t> mCount{0};
};

namespace hlm::internal {

// Sets up a tie over the implementation object: takes one reference on it and sets the tie's count to 1.
MOXHOST_API void Tie_Construct(MOXTieState& ioTie, MOXMetaClass* iTieMeta, MOXBaseUnknown* iImplementation,
                               const MOXClassId& iClassId, ENUMTypeOfClass iKind, void*& ioTieClassPointer,
                               MOXCreateItselfFunction iCreateItself, MOXBaseUnknown* iSecond);
// Answers the tie's own interface (and IID_MOXBaseUnknown is answered by the implementation object).
MOXHOST_API MOXResult Tie_Query(MOXBaseUnknown* iTie, MOXMetaClass* iTieMeta, int iFlag, const MOXIID& iIID,
                                void** oPointer);
MOXHOST_API std::uint32_t Tie_AddRef(MOXBaseUnknown* iImplementation, ENUMTypeOfClass iKind,
                                     std::atomic<std::uint32_t>& ioCount);
// Drops one reference; sets ioLastGone to 1 when it was the last one.
MOXHOST_API std::uint32_t Tie_Release(int& ioLastGone, MOXTieState& ioTie, ENUMTypeOfClass iKind);
// Releases the implementation object.
MOXHOST_API void Tie_Destruct(MOXTieState& ioTie, ENUMTypeOfClass iKind);

}  // namespace hlm::internal
