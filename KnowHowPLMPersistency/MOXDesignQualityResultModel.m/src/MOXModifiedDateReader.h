#pragma once
// Reads the "modified" value of a "print" answer (MOXModifiedDateText) into a host time.
#include "MOXTime.h"
#include "MOXUnicodeString.h"

class MOXModifiedDateReader {
 public:
  // False, with oTime untouched, when the six numbers cannot all be read or make no valid date.
  // "PM" adds 12 to hours 1 to 11; "AM" makes hour 12 midnight; any other word leaves the hour.
  static bool Read(const MOXUnicodeString& iText, MOXTime& oTime);
};
