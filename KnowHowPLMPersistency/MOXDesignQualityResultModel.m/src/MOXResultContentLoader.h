#pragma once
#include "MOXOmxJson.h"
#include "MOXResult.h"
#include "MOXUnicodeString.h"

// Turns a stored result content into its JSON object. Contents may be stored with their quotes
// escaped, so every backslash goes before parsing.
class MOXResultContentLoader {
 public:
  // Removes the backslashes of ioText in place (one pass, nothing moved when there is none) and
  // loads the rest. MOX_E_FAIL when what remains is not one JSON object.
  static MOXResult Load(MOXUnicodeString& ioText, MOXOmxJsonObject& oContent);
};
