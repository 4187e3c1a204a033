/*
 * Breaks the seconds down into UTC calendar fields and prints them with a 12-hour clock.
 */
#include "MOXAuthoringTimeText.h"

#include <cstdio>
#include <ctime>

std::string MOXAuthoringTimeText::Format(std::int64_t iSecondsSinceEpoch) {
  const std::time_t seconds = static_cast<std::time_t>(iSecondsSinceEpoch);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
  const int hour12 = utc.tm_hour % 12 == 0 ? 12 : utc.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                hour12, utc.tm_min, utc.tm_sec, utc.tm_hour < 12 ? "AM" : "PM");
  return text;
}
