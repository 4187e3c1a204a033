#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXIRuleSet.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIQualityProcessingGroup, 0x07);

// A processing group of a quality profile; it has one ruleset.
class MOXHOST_API MOXIQualityProcessingGroup : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIQualityProcessingGroup)
  virtual MOXIRuleSet_var GetRuleSet() = 0;
};

using MOXIQualityProcessingGroup_var = MOXVar<MOXIQualityProcessingGroup>;
using MOXListValMOXIQualityProcessingGroup_var = MOXListVal<MOXIQualityProcessingGroup_var>;
