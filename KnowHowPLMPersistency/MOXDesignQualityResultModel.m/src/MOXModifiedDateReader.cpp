/*
 * Parses a text into date fields and builds the time from them; oTime changes only when the fields
 * form a valid date.
 */
#include "MOXModifiedDateReader.h"

#include "MOXModifiedDateText.h"

bool MOXModifiedDateReader::Read(const MOXUnicodeString& iText, MOXTime& oTime) {
  const auto date = MOXModifiedDateText::Read(iText.View());
  if (!date || !MOXTime::IsValidDate(date->year, date->month, date->day, date->hour, date->minute, date->second))
    return false;
  oTime = MOXTime(date->year, date->month, date->day, date->hour, date->minute, date->second, 0);
  return true;
}
