/*
 * Keeps nested rulesets and checks in insertion order and finds them by name through an index that
 * holds list places. Both kinds share two templates: one looks a name up, the other appends an
 * element and registers its place. Check lookups first try the check after the one found last, and
 * turn to the index when that guess fails. The Find methods wrap these lookups in
 * reference-holding results and record each call with its outcome.
 */
#include "MOXRuleSet.h"
#include <new>
#include "MOXKweCallRecorder.h"

namespace {
template <class T>
T* Lookup(const std::vector<MOXVar<T>>& iList, const MOXFlatNameIndex& iIndex, const MOXUnicodeString& iName) {
  // The index knows only places, so the callback supplies the name at each place it wants
  // compared.
  const std::uint32_t at = iIndex.Find(iName.View(), [&iList](std::uint32_t i) { return iList[i]->Name().View(); });
  return at == MOXFlatNameIndex::kAbsent ? nullptr : iList[at].get();
}

// Adds a named element to an ordered list and its index; null when the name is taken.
template <class T>
T* AddNamed(std::vector<MOXVar<T>>& ioList, MOXFlatNameIndex& ioIndex, const MOXUnicodeString& iName) {
  if (Lookup(ioList, ioIndex, iName)) return nullptr;
  MOXVar<T> element = T::Make(iName);
  if (!element) return nullptr;
  ioList.push_back(element);
  try {
    // The element is already in the list, so its place is size - 1 and the callback can read its
    // name.
    ioIndex.Insert(iName.View(), static_cast<std::uint32_t>(ioList.size() - 1),
                   [&ioList](std::uint32_t i) { return ioList[i]->Name().View(); });
  } catch (const std::bad_alloc&) {
    ioList.pop_back();  // the ruleset stays as it was
    return nullptr;
  }
  return element.get();
}

std::string Found(const MOXUnicodeString& iName, bool iFound) { return iFound ? iName.UTF8() : std::string("null"); }
}  // namespace

MOXVar<MOXRuleSet> MOXRuleSet::Make(const MOXUnicodeString& iName) {
  return MOXVar<MOXRuleSet>::Adopt(new MOXRuleSet(iName));
}

MOXRuleSet* MOXRuleSet::RuleSetNamed(const MOXUnicodeString& iName) const { return Lookup(mRuleSets, mRuleSetIndex, iName); }
MOXCheck* MOXRuleSet::CheckNamed(const MOXUnicodeString& iName) const {
  // Read once, so the bounds test and the subscript use the same value even if another thread
  // stores in between.
  const std::uint32_t next = mNextCheck.load(std::memory_order_relaxed);
  MOXCheck* check = next < mChecks.size() && mChecks[next]->Name() == iName ? mChecks[next].get() : nullptr;
  std::uint32_t at = next;
  if (!check) {
    at = mCheckIndex.Find(iName.View(), [this](std::uint32_t i) { return mChecks[i]->Name().View(); });
    if (at == MOXFlatNameIndex::kAbsent) return nullptr;
    check = mChecks[at].get();
  }
  // Wraps at the end: with three checks, finding place 1 stores 2 and finding place 2 stores 0.
  mNextCheck.store(at + 1 < mChecks.size() ? at + 1 : 0, std::memory_order_relaxed);
  return check;
}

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
