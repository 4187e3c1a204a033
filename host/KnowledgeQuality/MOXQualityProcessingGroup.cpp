/*
 * Builds a processing group around a ruleset made first, so that without a ruleset there is no
 * group.
 */
#include "MOXQualityProcessingGroup.h"

MOXVar<MOXQualityProcessingGroup> MOXQualityProcessingGroup::Make(const MOXUnicodeString& iRuleSetName) {
  MOXRuleSet_var ruleSet = MOXRuleSet::Make(iRuleSetName);
  if (!ruleSet) return {};
  return MOXVar<MOXQualityProcessingGroup>::Adopt(new MOXQualityProcessingGroup(std::move(ruleSet)));
}
