#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "MOXCheck.h"
#include "MOXFlatNameIndex.h"
#include "MOXIRuleSet.h"
#include "MOXImplementation.h"

// A ruleset of a quality profile. Its rulesets and checks are kept in the order they were added and
// found by name through flat hash indexes of places in those lists (a lookup per check outcome when a
// report tree is rebuilt: no node to chase, no division).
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
  MOXFlatNameIndex mRuleSetIndex;
  std::vector<MOXCheck_var> mChecks;
  MOXFlatNameIndex mCheckIndex;
  // Where the check after the one found last lies: a rebuild looks an element's checks up in the
  // order the ruleset lists them, so the next name is most often that one's, which a comparison
  // confirms without hashing the name (a tenth of a rebuild's host calls went on the hash). Relaxed:
  // a stale place only costs the lookup.
  mutable std::atomic<std::uint32_t> mNextCheck{0};
};

using MOXRuleSet_var = MOXVar<MOXRuleSet>;
