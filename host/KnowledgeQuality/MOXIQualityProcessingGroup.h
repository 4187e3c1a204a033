#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"
#include "MOXIRuleSet.h"
MOX_DEFINE_IID(IID_MOXIQualityProcessingGroup, 0x6d6f7807, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07);

// A processing group of a quality profile; it has one ruleset.
class MOXHOST_API MOXIQualityProcessingGroup : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIQualityProcessingGroup)
  virtual MOXIRuleSet_var GetRuleSet() = 0;
};

using MOXIQualityProcessingGroup_var = MOXVar<MOXIQualityProcessingGroup>;
using MOXListValMOXIQualityProcessingGroup_var = MOXListVal<MOXIQualityProcessingGroup_var>;
