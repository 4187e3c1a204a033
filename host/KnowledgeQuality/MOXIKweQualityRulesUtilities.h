#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXIInstance.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIKweQualityRulesUtilities, 0x0c);

// Identity and type of the PLM objects of the current session.
class MOXHOST_API MOXIKweQualityRulesUtilities : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIKweQualityRulesUtilities)
  virtual MOXResult IsInstanceOfType(const MOXIInstance_var& iInstance, const MOXUnicodeString& iTypeName, bool& oIsOfType) = 0;
  // With a null parent: the reference of that physical id, as the top of the product a check ran on
  // (a sub-assembly may be checked on its own); never an instance. Under a parent: its child
  // instance of that physical id. oInstance stays null when none matches.
  virtual MOXResult FindInstance(const MOXUnicodeString& iId, const MOXIInstance_var& iParent, MOXIInstance_var& oInstance) = 0;
  // The physical id, or empty when the object has none.
  virtual MOXResult GetPhysicalId(const MOXIInstance_var& iInstance, MOXUnicodeString& oId) = 0;
  // The PLM object behind the instance (for an instance: the reference it instantiates).
  virtual MOXResult GetPLMObject(const MOXIInstance_var& iInstance, MOXBaseUnknown_var& oObject) = 0;
};

using MOXIKweQualityRulesUtilities_var = MOXVar<MOXIKweQualityRulesUtilities>;
