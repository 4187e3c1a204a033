#pragma once
#include <unordered_map>
#include <vector>
#include "MOXCheck.h"
#include "MOXIRuleSet.h"
#include "MOXImplementation.h"

// A ruleset of a quality profile. Its rulesets and checks are kept in the order they were added and
// found by name through hash indexes.
class MOXHOST_API MOXRuleSet final : public MOXImplementation<MOXIRuleSet> {
 public:
  // Null when memory cannot be had.
  static MOXVar<MOXRuleSet> Make(const MOXUnicodeString& iName);

  MOXUnicodeString GetName() override { return mName; }
  MOXBaseUnknown_var FindCheck(const MOXUnicodeString& iName, int iFlag) override;
  MOXVar<MOXIRuleSet> FindRuleSet(const MOXUnicodeString& iName, int iFlag) override;

  // The new ruleset or check inside this one; null when the name is already taken by one of the same
  // kind, or when memory cannot be had.
  MOXRuleSet* AddRuleSet(const MOXUnicodeString& iName);
  MOXCheck* AddCheck(const MOXUnicodeString& iName);

  const MOXUnicodeString& Name() const noexcept { return mName; }
  const std::vector<MOXVar<MOXRuleSet>>& RuleSets() const noexcept { return mRuleSets; }
  const std::vector<MOXCheck_var>& Checks() const noexcept { return mChecks; }
  MOXRuleSet* RuleSetNamed(const MOXUnicodeString& iName) const;
  MOXCheck* CheckNamed(const MOXUnicodeString& iName) const;

 private:
  explicit MOXRuleSet(MOXUnicodeString iName) : mName(std::move(iName)) {}

  MOXUnicodeString mName;
  std::vector<MOXVar<MOXRuleSet>> mRuleSets;
  std::unordered_map<MOXUnicodeString, MOXRuleSet*> mRuleSetIndex;
  std::vector<MOXCheck_var> mChecks;
  std::unordered_map<MOXUnicodeString, MOXCheck*> mCheckIndex;
};

using MOXRuleSet_var = MOXVar<MOXRuleSet>;
