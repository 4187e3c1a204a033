#pragma once
#include <gtest/gtest.h>
#include "MOXDictionary.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

// A session test of one component of the host, made by its component name before each test and let
// go before the session is. Var is the handle of the interface the tests call it through.
template <class Var>
class MOXSessionComponentFixture : public MOXSessionFixture {
 protected:
  explicit MOXSessionComponentFixture(const char* iComponentName) : mComponentName(iComponentName) {}

  void SetUp() override {
    MOXSessionFixture::SetUp();
    ASSERT_MOXRC(MOXInstantiateComponent(mComponentName, mComponent), MOX_S_OK);
    ASSERT_TRUE(mComponent);
  }
  void TearDown() override {
    mComponent = nullptr;
    MOXSessionFixture::TearDown();
  }

  Var mComponent;

 private:
  const char* mComponentName;
};
