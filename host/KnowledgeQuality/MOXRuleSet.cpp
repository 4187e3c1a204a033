#include "MOXRuleSet.h"
#include "MOXKweCallRecorder.h"

namespace {
template <class T>
T* Lookup(const std::unordered_map<MOXUnicodeString, T*>& iIndex, const MOXUnicodeString& iName) {
  const auto found = iIndex.find(iName);
  return found == iIndex.end() ? nullptr : found->second;
}

// Adds a named element to an ordered list and its index; null when the name is taken.
template <class T>
T* AddNamed(std::vector<MOXVar<T>>& ioList, std::unordered_map<MOXUnicodeString, T*>& ioIndex, const MOXUnicodeString& iName) {
  if (ioIndex.count(iName)) return nullptr;
  MOXVar<T> element = T::Make(iName);
  if (!element) return nullptr;
  ioIndex.emplace(iName, element.get());
  ioList.push_back(element);
  return element.get();
}

std::string Found(const MOXUnicodeString& iName, bool iFound) { return iFound ? iName.UTF8() : std::string("null"); }
}  // namespace

MOXVar<MOXRuleSet> MOXRuleSet::Make(const MOXUnicodeString& iName) {
  return MOXVar<MOXRuleSet>::Adopt(new MOXRuleSet(iName));
}

MOXRuleSet* MOXRuleSet::RuleSetNamed(const MOXUnicodeString& iName) const { return Lookup(mRuleSetIndex, iName); }
MOXCheck* MOXRuleSet::CheckNamed(const MOXUnicodeString& iName) const { return Lookup(mCheckIndex, iName); }

MOXBaseUnknown_var MOXRuleSet::FindCheck(const MOXUnicodeString& iName, int) {
  MOXCheck* check = CheckNamed(iName);
  MOX_KWE_RECORD("FindCheck(" + mName.UTF8() + ", " + iName.UTF8() + ") -> " + Found(iName, check != nullptr));
  return check ? MOXBaseUnknown_var(check->AsBase()) : MOXBaseUnknown_var();
}

MOXVar<MOXIRuleSet> MOXRuleSet::FindRuleSet(const MOXUnicodeString& iName, int) {
  MOXRuleSet* ruleSet = RuleSetNamed(iName);
  MOX_KWE_RECORD("FindRuleSet(" + mName.UTF8() + ", " + iName.UTF8() + ") -> " + Found(iName, ruleSet != nullptr));
  return MOXVar<MOXIRuleSet>(ruleSet);
}

MOXRuleSet* MOXRuleSet::AddRuleSet(const MOXUnicodeString& iName) { return AddNamed(mRuleSets, mRuleSetIndex, iName); }
MOXCheck* MOXRuleSet::AddCheck(const MOXUnicodeString& iName) { return AddNamed(mChecks, mCheckIndex, iName); }
