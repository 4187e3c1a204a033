#pragma once
#include "MOXHostExport.h"

// How the creation of a named component should fail, so that every "not created" path can be
// reached through the real code.
enum class MOXCreationFault {
  None,
  NoObject,            // the out pointer stays null and the result is MOX_E_FAIL
  NoObjectButSuccess,  // the out pointer stays null but the result is MOX_S_OK
};

class MOXHOST_API MOXHostFaults {
 public:
  static void SetCreationFault(const char* iComponentName, MOXCreationFault iFault);
  // The next iCount allocations of MOXBaseUnknown::operator new on the calling thread yield null.
  static void FailNextAllocations(int iCount);
  static void ClearAll();
  static MOXCreationFault CreationFault(const char* iComponentName);
  static bool ConsumeAllocationFailure();  // used by operator new
};
