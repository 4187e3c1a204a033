/*
 * Checks, counts and prints dates from six plain integer fields. Comparison goes through
 * GetSecondsSinceEpoch, which turns the date into a day number with DaysFromCivil and adds the
 * time of day. Printing reads the fields directly and never passes through the count of seconds.
 * The constructor stores what it is given, so IsValidDate has to be asked first when the numbers
 * come from outside.
 */
#include "MOXTime.h"
#include <cstdio>
#include <limits>
#include <string>

namespace {

bool IsLeapYear(std::int64_t iYear) noexcept { return (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0; }

// iMonth must be 1 to 12, as it indexes the table; IsValidDate tests the month before it calls
// this.
int DaysInMonth(int iYear, int iMonth) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return iMonth == 2 && IsLeapYear(iYear) ? 29 : kDays[iMonth - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian); months outside 1-12 roll over.
std::int64_t DaysFromCivil(std::int64_t iYear, std::int64_t iMonth, std::int64_t iDay) noexcept {
  std::int64_t monthIndex = iMonth - 1;
  // Division that rounds down, so that months below 1 borrow from the year: month 0 has index -1
  // and becomes December of the year before, month 13 becomes January of the next.
  iYear += monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
  monthIndex -= 12 * (monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12));
  const std::int64_t month = monthIndex + 1;
  // The year is counted from March, which puts the leap day at its end. For 1970-01-01 this gives
  // year 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 -
  // 719468 is 0.
  const std::int64_t year = month <= 2 ? iYear - 1 : iYear;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + iDay - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void AppendNumber(std::string& ioText, long long iValue, int iWidth) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", iWidth, iValue);
  ioText += buffer;
}

}  // namespace

MOXTime::MOXTime(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond, MOXTz) noexcept
    : mIsDefault(false), mYear(iYear), mMonth(iMonth), mDay(iDay), mHour(iHour), mMinute(iMinute), mSecond(iSecond) {}

// Years 1 to 9999 (four digits); seconds 0 to 59, since a leap second has no place in a count of seconds.
bool MOXTime::IsValidDate(int iYear, int iMonth, int iDay, int iHour, int iMinute, int iSecond) noexcept {
  if (iYear < 1 || iYear > 9999) return false;
  if (iMonth < 1 || iMonth > 12) return false;
  if (iDay < 1 || iDay > DaysInMonth(iYear, iMonth)) return false;
  return iHour >= 0 && iHour <= 23 && iMinute >= 0 && iMinute <= 59 && iSecond >= 0 && iSecond <= 59;
}

std::int64_t MOXTime::GetSecondsSinceEpoch() const noexcept {
  // Below the count of any valid date, and the same for two default times, so they compare equal.
  if (mIsDefault) return std::numeric_limits<std::int64_t>::min();
  return DaysFromCivil(mYear, mMonth, mDay) * 86400 + std::int64_t{mHour} * 3600 + std::int64_t{mMinute} * 60 +
         mSecond;
}

// From the stored fields alone, so the process's time zone plays no part.
MOXUnicodeString MOXTime::ConvertToString(const char* iFormat, int) const {
  std::string text;
  if (!iFormat) return MOXUnicodeString(std::move(text));
  for (const char* c = iFormat; *c; ++c) {
    // A lone % at the end is copied as it is; reading on would step over the terminating zero.
    if (*c != '%' || !c[1]) {
      text += *c;
      continue;
    }
    switch (*++c) {
      // The remainder of a negative year is negative, so it is shifted into 0 to 99: -1 prints as
      // 99.
      case 'y': AppendNumber(text, ((mYear % 100) + 100) % 100, 2); break;
      case 'Y': AppendNumber(text, mYear, 1); break;
      case 'm': AppendNumber(text, mMonth, 2); break;
      case 'd': AppendNumber(text, mDay, 2); break;
      case 'H': AppendNumber(text, mHour, 2); break;
      case 'M': AppendNumber(text, mMinute, 2); break;
      case 'S': AppendNumber(text, mSecond, 2); break;
      // The two short forms spell out what they stand for.
      case 'F': text += ConvertToString("%Y-%m-%d").UTF8(); break;
      case 'T': text += ConvertToString("%H:%M:%S").UTF8(); break;
      case '%': text += '%'; break;
      default:  // not understood: kept as written
        text += '%';
        text += *c;
        break;
    }
  }
  return MOXUnicodeString(std::move(text));
}

bool operator>(const MOXTime& a, const MOXTime& b) noexcept {
  return a.GetSecondsSinceEpoch() > b.GetSecondsSinceEpoch();
}
