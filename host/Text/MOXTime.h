#pragma once
#include <cstdint>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

// A time zone value; only 0 (UTC) is used.
using MOXTz = int;

// A date and time (seconds resolution, proleptic Gregorian, in the given zone, which is 0 here).
// A default MOXTime is earlier than every real date.
class MOXHOST_API MOXTime {
 public:
  MOXTime() noexcept = default;
  // iHour is 0 to 23. Values are not range-checked here; IsValidDate tells whether they make a date.
  MOXTime(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond, MOXTz iZone = 0) noexcept;

  static bool IsValidDate(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond) noexcept;

  bool IsDefault() const noexcept { return mIsDefault; }
  int GetYear() const noexcept { return mYear; }
  int GetMonth() const noexcept { return mMonth; }
  int GetDay() const noexcept { return mDay; }
  int GetHour() const noexcept { return mHour; }
  int GetMinute() const noexcept { return mMinute; }
  int GetSecond() const noexcept { return mSecond; }
  // Seconds since 1970-01-01 00:00:00; the minimum int64 for a default MOXTime.
  std::int64_t GetSecondsSinceEpoch() const noexcept;

  // The date as text in strftime's notation (%y %Y %m %d %H %M %S %%); the second argument is unused.
  MOXUnicodeString ConvertToString(const char* iFormat, int iUnused = 0) const;

  friend bool operator==(const MOXTime& a, const MOXTime& b) noexcept {
    return a.GetSecondsSinceEpoch() == b.GetSecondsSinceEpoch();
  }

 private:
  bool mIsDefault = true;
  int mYear = 0, mMonth = 0, mDay = 0, mHour = 0, mMinute = 0, mSecond = 0;
};

// True when a is later than b.
MOXHOST_API bool operator>(const MOXTime& a, const MOXTime& b) noexcept;
