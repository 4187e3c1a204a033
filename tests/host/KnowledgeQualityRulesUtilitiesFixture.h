#pragma once
// Tests of the rules utilities component: made by name over the fixture's current session.
#include <string>
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXSessionComponentFixture.h"

class KnowledgeQualityRulesUtilities : public MOXSessionComponentFixture<MOXIKweQualityRulesUtilities_var> {
 protected:
  KnowledgeQualityRulesUtilities() : MOXSessionComponentFixture("MOXKweQualityRulesUtilities") {}
  std::string PhysicalId(const MOXIInstance_var& iInstance) {
    MOXUnicodeString id;
    mUtilities->GetPhysicalId(iInstance, id);
    return id.UTF8();
  }
  // The component under test.
  MOXIKweQualityRulesUtilities_var& mUtilities = mComponent;
};
