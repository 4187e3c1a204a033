/*
 * Gives each test a freshly instantiated component on top of the session fixture, plus a shortcut
 * that turns an object's physical id into UTF-8 text.
 */
#pragma once
// Tests of the rules utilities component: made by name over the fixture's current session.
#include <string>
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

class KnowledgeQualityRulesUtilities : public MOXSessionFixture {
 protected:
  void SetUp() override {
    MOXSessionFixture::SetUp();
    ASSERT_MOXRC(MOXInstantiateComponent("MOXKweQualityRulesUtilities", mUtilities), MOX_S_OK);
    ASSERT_TRUE(mUtilities);
  }
  void TearDown() override {
    // Drops the component before the base class tears down, the reverse of the order in SetUp.
    mUtilities = nullptr;
    MOXSessionFixture::TearDown();
  }
  std::string PhysicalId(const MOXIInstance_var& iInstance) {
    MOXUnicodeString id;
    mUtilities->GetPhysicalId(iInstance, id);
    return id.UTF8();
  }
  MOXIKweQualityRulesUtilities_var mUtilities;
};
