/*
 * Reads one attribute as text, logs the outcome whether or not it was read, and wraps the text in
 * a value object.
 */
#include "MOXCkeObjectAttrReadServices.h"
#include "MOXKweCallRecorder.h"
#include "MOXValue.h"

MOXResult MOXCkeObjectAttrReadServices::GetValue(const MOXICkeObject_var& iObject, const MOXUnicodeString& iAttributeName,
                                                 MOXIValue_var& oValue) {
  MOXUnicodeString text;
  const bool read = iObject && MOXSucceeded(iObject->GetAttributeText(iAttributeName, text));
  MOX_KWE_RECORD("GetValue(" + MOXKweCallRecorder::NameOf(iObject.get()) + ", " + iAttributeName.UTF8() + ") -> " +
                 (read ? text.UTF8() : std::string("failed")));
  if (!read) return MOX_E_FAIL;
  MOXIValue_var value = MOXValue::Make(text);
  if (!value) return MOX_E_OUTOFMEMORY;
  // Assigned only after both the read and the allocation succeed, so either failure leaves the
  // caller's handle unchanged.
  oValue = std::move(value);
  return MOX_S_OK;
}
