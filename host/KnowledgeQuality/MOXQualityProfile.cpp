/*
 * Keeps a profile's processing groups in the order they were added and hands them out as a new
 * list of interface pointers.
 */
#include "MOXQualityProfile.h"

MOXVar<MOXQualityProfile> MOXQualityProfile::Make(const MOXUnicodeString& iPhysicalId, const MOXUnicodeString& iName) {
  return MOXVar<MOXQualityProfile>::Adopt(new MOXQualityProfile(iPhysicalId, iName));
}

MOXListVal<MOXIQualityProcessingGroup_var> MOXQualityProfile::GetProcessingGroups() {
  MOXListVal<MOXIQualityProcessingGroup_var> groups;
  groups.Reserve(static_cast<int>(mGroups.size()));
  for (const MOXQualityProcessingGroup_var& group : mGroups) groups.Append(MOXIQualityProcessingGroup_var(group.get()));
  return groups;
}

MOXRuleSet* MOXQualityProfile::AddProcessingGroup(const MOXUnicodeString& iRuleSetName) {
  MOXQualityProcessingGroup_var group = MOXQualityProcessingGroup::Make(iRuleSetName);
  if (!group) return nullptr;
  // The group kept here keeps the returned ruleset alive after the local variable is gone.
  mGroups.push_back(group);
  return group->RuleSet();
}
