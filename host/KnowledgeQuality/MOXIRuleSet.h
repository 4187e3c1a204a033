#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIRuleSet, 0x06);

// A ruleset of a quality profile: it holds rulesets and checks, each found by name.
class MOXHOST_API MOXIRuleSet : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIRuleSet)
  virtual MOXUnicodeString GetName() = 0;
  // The check of that name directly inside this ruleset, or a null handle. iFlag is unused (0).
  virtual MOXBaseUnknown_var FindCheck(const MOXUnicodeString& iName, int iFlag) = 0;
  // The ruleset of that name directly inside this ruleset, or a null handle. iFlag is unused (0).
  virtual MOXVar<MOXIRuleSet> FindRuleSet(const MOXUnicodeString& iName, int iFlag) = 0;
};

using MOXIRuleSet_var = MOXVar<MOXIRuleSet>;
