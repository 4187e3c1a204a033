#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"
#include "MOXIQualityProcessingGroup.h"
MOX_DEFINE_IID(IID_MOXIQualityProfile, 0x6d6f7808, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08);

// A quality profile: its processing groups.
class MOXHOST_API MOXIQualityProfile : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIQualityProfile)
  virtual MOXListVal<MOXIQualityProcessingGroup_var> GetProcessingGroups() = 0;
  virtual MOXUnicodeString GetName() = 0;
};

using MOXIQualityProfile_var = MOXVar<MOXIQualityProfile>;
