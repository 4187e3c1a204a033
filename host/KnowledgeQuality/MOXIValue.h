#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXIValue, 0x6d6f7802, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);

// One attribute value.
class MOXHOST_API MOXIValue : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIValue)
  virtual MOXResult GetAsString(MOXUnicodeString& oText) = 0;
};

using MOXIValue_var = MOXVar<MOXIValue>;
