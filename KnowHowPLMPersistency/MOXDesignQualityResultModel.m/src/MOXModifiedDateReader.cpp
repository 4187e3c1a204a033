#include "MOXModifiedDateReader.h"

#include <sstream>
#include <string>

bool MOXModifiedDateReader::Read(const MOXUnicodeString& iText, MOXTime& oTime) {
  std::istringstream in(iText.UTF8());
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char separator = 0;
  in >> month >> separator >> day >> separator >> year >> hour >> separator >> minute >> separator >> second;
  if (!in) return false;
  std::string word;
  in >> word;  // stays empty when the text ends here
  if (word == "PM" && hour != 12) hour += 12;
  if (word == "AM" && hour == 12) hour = 0;
  if (!MOXTime::IsValidDate(year, month, day, hour, minute, second)) return false;
  oTime = MOXTime(year, month, day, hour, minute, second, 0);
  return true;
}
