/*
 * Compares two result codes for the gtest predicate-format macros and, on a mismatch, returns a
 * failure with both codes in hex and their meanings, cut at 159 characters.
 */
#include "MOXTestSupport.h"
#include <cstdio>

::testing::AssertionResult MOXIsCode(const char* iExpr, const char*, MOXResult iActual, MOXResult iExpected) {
  if (iActual == iExpected) return ::testing::AssertionSuccess();
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%s is 0x%08X (%s), expected 0x%08X (%s)", iExpr,
                static_cast<unsigned>(iActual), MOXResultMeaning(iActual), static_cast<unsigned>(iExpected),
                MOXResultMeaning(iExpected));
  return ::testing::AssertionFailure() << buffer;
}
