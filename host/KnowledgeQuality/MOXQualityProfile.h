#pragma once
#include <vector>
#include "MOXIQualityProfile.h"
#include "MOXImplementation.h"
#include "MOXQualityProcessingGroup.h"

// A quality profile stored in a session: a physical id, a name and its processing groups in order.
class MOXHOST_API MOXQualityProfile final : public MOXImplementation<MOXIQualityProfile> {
 public:
  // Null when memory cannot be had.
  static MOXVar<MOXQualityProfile> Make(const MOXUnicodeString& iPhysicalId, const MOXUnicodeString& iName);

  MOXListVal<MOXIQualityProcessingGroup_var> GetProcessingGroups() override;
  MOXUnicodeString GetName() override { return mName; }

  // The ruleset of a new processing group; null when memory cannot be had. Group names need not be
  // unique: the first group of a name is the one a lookup by name meets first.
  MOXRuleSet* AddProcessingGroup(const MOXUnicodeString& iRuleSetName);

  const MOXUnicodeString& PhysicalId() const noexcept { return mPhysicalId; }
  const MOXUnicodeString& Name() const noexcept { return mName; }
  const std::vector<MOXQualityProcessingGroup_var>& ProcessingGroups() const noexcept { return mGroups; }

 private:
  MOXQualityProfile(MOXUnicodeString iPhysicalId, MOXUnicodeString iName)
      : mPhysicalId(std::move(iPhysicalId)), mName(std::move(iName)) {}

  MOXUnicodeString mPhysicalId;
  MOXUnicodeString mName;
  std::vector<MOXQualityProcessingGroup_var> mGroups;
};

using MOXQualityProfile_var = MOXVar<MOXQualityProfile>;
