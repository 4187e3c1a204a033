/*
 * Turns epoch seconds into the 12-hour text and that text back into separate fields. Neither
 * direction keeps state, and Read accepts what Format writes: 13:05:09 goes out as 1:05:09 PM and
 * comes back as hour 13.
 */
#include "MOXModifiedDateText.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace MOXModifiedDateText {

std::string Format(std::int64_t iSecondsSinceEpoch) {
  const std::time_t seconds = static_cast<std::time_t>(iSecondsSinceEpoch);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Hours 0 and 12 both leave remainder 0 and must show as 12; hour 13 shows as 1.
  const int hour12 = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                hour12, utc.tm_min, utc.tm_sec, utc.tm_hour < 12 ? "AM" : "PM");
  return text;
}

std::optional<Fields> Read(std::string_view iText) {
  std::istringstream in{std::string(iText)};
  Fields date;
  char separator = 0;
  in >> date.month >> separator >> date.day >> separator >> date.year >> date.hour >> separator >> date.minute >>
      separator >> date.second;
  if (!in) return std::nullopt;
  std::string word;
  in >> word;  // stays empty when the text ends here
  if (word == "PM" && date.hour != 12) date.hour += 12;
  if (word == "AM" && date.hour == 12) date.hour = 0;
  return date;
}

}  // namespace MOXModifiedDateText
