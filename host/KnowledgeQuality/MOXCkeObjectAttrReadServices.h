#pragma once
#include "MOXHostExport.h"
#include "MOXICkeObject.h"
#include "MOXIValue.h"

class MOXHOST_API MOXCkeObjectAttrReadServices {
 public:
  // Reads the named attribute of the object into oValue. MOX_E_FAIL (oValue untouched) when the
  // object is null or has no such attribute.
  static MOXResult GetValue(const MOXICkeObject_var& iObject, const MOXUnicodeString& iAttributeName, MOXIValue_var& oValue);
};
