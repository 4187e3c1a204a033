#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXICheck, 0x6d6f7805, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05);

// A check of a quality profile.
class MOXHOST_API MOXICheck : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXICheck)
  virtual MOXUnicodeString GetName() = 0;
};

using MOXICheck_var = MOXVar<MOXICheck>;
