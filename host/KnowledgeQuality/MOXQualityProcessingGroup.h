#pragma once
#include "MOXIQualityProcessingGroup.h"
#include "MOXImplementation.h"
#include "MOXRuleSet.h"

// A processing group of a quality profile; it owns one ruleset, named after the group.
class MOXHOST_API MOXQualityProcessingGroup final : public MOXImplementation<MOXIQualityProcessingGroup> {
 public:
  // Null when memory cannot be had.
  static MOXVar<MOXQualityProcessingGroup> Make(const MOXUnicodeString& iRuleSetName);

  MOXIRuleSet_var GetRuleSet() override { return MOXIRuleSet_var(mRuleSet.get()); }
  MOXRuleSet* RuleSet() const noexcept { return mRuleSet.get(); }

 private:
  explicit MOXQualityProcessingGroup(MOXRuleSet_var iRuleSet) : mRuleSet(std::move(iRuleSet)) {}
  MOXRuleSet_var mRuleSet;
};

using MOXQualityProcessingGroup_var = MOXVar<MOXQualityProcessingGroup>;
