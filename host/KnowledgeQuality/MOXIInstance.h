#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXIInstance, 0x6d6f7801, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);

// A PLM object loaded in the host: a reference, or an instance of one.
class MOXHOST_API MOXIInstance : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIInstance)
  // The object's display name (its "PLM_ExternalID", or its physical id when it has none).
  virtual MOXResult GetLabel(MOXUnicodeString& oLabel) = 0;
  // Its PLM type, for instance "PLMCoreReference" or "PLMCoreInstance".
  virtual MOXResult GetPLMType(MOXUnicodeString& oType) = 0;
};

using MOXIInstance_var = MOXVar<MOXIInstance>;
