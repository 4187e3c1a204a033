#pragma once
// Shared helpers of the tests. Each area adds its own header next to this one and includes it here.
#include <gtest/gtest.h>
#include "MOXResult.h"
#include "MOXPluginSupport.h"

// Result-code assertions that print the code in hex with its meaning.
::testing::AssertionResult MOXIsCode(const char* iExpr, const char* iExpectedExpr, MOXResult iActual, MOXResult iExpected);
#define EXPECT_MOXRC(actual, expected) EXPECT_PRED_FORMAT2(MOXIsCode, actual, expected)
#define ASSERT_MOXRC(actual, expected) ASSERT_PRED_FORMAT2(MOXIsCode, actual, expected)
