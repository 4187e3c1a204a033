#pragma once
// Dates as the "print" answer writes them: month/day/year hour:minute:second AM|PM, 12-hour clock, UTC.
#include <cstdint>
#include <string>

class MOXAuthoringTimeText {
 public:
  // "12/22/2026 1:05:09 PM"; midnight is 12 AM and noon 12 PM.
  static std::string Format(std::int64_t iSecondsSinceEpoch);
};
