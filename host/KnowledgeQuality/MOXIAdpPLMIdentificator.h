#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXIAdpPLMIdentificator, 0x6d6f780d, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0d);

// The identificator of a stored PLM object.
class MOXHOST_API MOXIAdpPLMIdentificator : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIAdpPLMIdentificator)
  virtual MOXUnicodeString GetPhysicalId() = 0;
};

using MOXIAdpPLMIdentificator_var = MOXVar<MOXIAdpPLMIdentificator>;
