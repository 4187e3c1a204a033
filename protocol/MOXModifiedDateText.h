#pragma once
// The "modified" value of a "print" answer: month/day/year hour:minute:second AM|PM, a 12-hour clock
// in UTC, for instance "12/22/2026 1:05:09 PM"; midnight is 12 AM and noon 12 PM.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace MOXModifiedDateText {

// A date on a 24-hour clock, not checked to exist.
struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// How the server writes a time given in seconds since the epoch.
std::string Format(std::int64_t iSecondsSinceEpoch);

// How the readers take it: each separator any one character that is not white space; "PM" adds 12
// to hours 1 to 11, "AM" makes hour 12 midnight, any other word or none leaves the hour. Nothing when
// the six numbers cannot all be read; whether they make a date is the caller's to check.
std::optional<Fields> Read(std::string_view iText);

}  // namespace MOXModifiedDateText
