/*
 * Interface at the top of the walk from a profile through its processing groups to their rulesets,
 * where checks are found by name.
 */
#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXIQualityProcessingGroup.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIQualityProfile, 0x08);

// A quality profile: its processing groups.
class MOXHOST_API MOXIQualityProfile : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIQualityProfile)
  virtual MOXListVal<MOXIQualityProcessingGroup_var> GetProcessingGroups() = 0;
  virtual MOXUnicodeString GetName() = 0;
};

using MOXIQualityProfile_var = MOXVar<MOXIQualityProfile>;
