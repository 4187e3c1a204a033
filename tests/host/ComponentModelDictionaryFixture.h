#pragma once
// Tests of the component dictionary: the test components registered, no fault armed, and no
// component left alive at the end.
#include <cstdint>
#include "ComponentModelTestComponents.h"
#include "MOXHostFaults.h"
#include "MOXTestSupport.h"

class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    MOXRegisterTestComponents();
    MOXHostFaults::ClearAll();
    mLiveBefore = MOXBaseUnknown::LiveObjectCount();
  }
  void TearDown() override {
    MOXHostFaults::ClearAll();
    EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), mLiveBefore) << "components leaked";
  }
  std::int64_t mLiveBefore = 0;
};
