#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXIReportObject, 0x6d6f7804, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04);

// A tuple of a check report: the objects that the check judged and one status (2 failed, 3 passed, 6 other).
class MOXHOST_API MOXIReportObject : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIReportObject)
  // The object at that place (1-based), or a null handle.
  virtual MOXBaseUnknown_var GetObjectAt(int iIndex) = 0;
  virtual int GetStatus() = 0;
};

using MOXIReportObject_var = MOXVar<MOXIReportObject>;
using MOXListValMOXIReportObject_var = MOXListVal<MOXIReportObject_var>;
