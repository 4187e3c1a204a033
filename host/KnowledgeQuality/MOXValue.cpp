/*
 * Makes text values and copies their text out to the caller.
 */
#include "MOXValue.h"

MOXIValue_var MOXValue::Make(const MOXUnicodeString& iText) { return MOXIValue_var::Adopt(new MOXValue(iText)); }

MOXResult MOXValue::GetAsString(MOXUnicodeString& oText) {
  oText = mText;
  return MOX_S_OK;
}
