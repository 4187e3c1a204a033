/*
 * Checks MOXTime as a calendar value: how dates order against each other and against the default
 * value, how they count seconds from the start of 1970, how they turn into text, and which field
 * values count as a real date. Most tests walk a table of cases and add the failing entry to the
 * message. The strftime comparison is the one test that changes process state: it sets TZ and
 * unsets it again at its end.
 */
#include <ctime>
#include <string>
#include "MOXTestSupport.h"
#include "MOXTime.h"

namespace {

TEST(Time, DefaultIsEarlierThanEveryRealDate) {
  const MOXTime none;
  // The default must sort below even year 1. The 1969 date lies before the epoch, so a default
  // that merely stood for zero seconds since 1970 would compare as later and fail.
  const MOXTime dates[] = {MOXTime(1, 1, 1, 0, 0, 0, 0), MOXTime(1970, 1, 1, 0, 0, 0, 0),
                           MOXTime(1969, 12, 31, 23, 59, 59, 0), MOXTime(2024, 2, 29, 12, 0, 0, 0)};
  for (const MOXTime& date : dates) {
    EXPECT_TRUE(date > none) << date.ConvertToString("%Y-%m-%d %H:%M:%S").ConvertToChar();
    EXPECT_FALSE(none > date);
    EXPECT_FALSE(date == none);
  }
  EXPECT_TRUE(none == MOXTime());
  // The order is strict: two default values are equal, and neither is later than the other.
  EXPECT_FALSE(none > MOXTime());
  EXPECT_TRUE(none.IsDefault());
}

TEST(Time, LaterMeansLaterInEveryField) {
  struct Case {
    MOXTime later, earlier;
  };
  // In all pairs but the last, the two moments are one second apart and a carry resets the lower
  // fields. 2024-02-01 beats 2024-01-31 although day 1 is less than 31, so the fields must be
  // compared from the year down. The last pair would come out reversed if only two year digits
  // counted, 00 against 99.
  const Case cases[] = {
      {MOXTime(2024, 1, 1, 0, 0, 1), MOXTime(2024, 1, 1, 0, 0, 0)},
      {MOXTime(2024, 1, 1, 0, 1, 0), MOXTime(2024, 1, 1, 0, 0, 59)},
      {MOXTime(2024, 1, 1, 1, 0, 0), MOXTime(2024, 1, 1, 0, 59, 59)},
      {MOXTime(2024, 1, 2, 0, 0, 0), MOXTime(2024, 1, 1, 23, 59, 59)},
      {MOXTime(2024, 2, 1, 0, 0, 0), MOXTime(2024, 1, 31, 23, 59, 59)},
      {MOXTime(2024, 3, 1, 0, 0, 0), MOXTime(2024, 2, 29, 23, 59, 59)},
      {MOXTime(2025, 1, 1, 0, 0, 0), MOXTime(2024, 12, 31, 23, 59, 59)},
      {MOXTime(1970, 1, 1, 0, 0, 0), MOXTime(1969, 12, 31, 23, 59, 59)},
      {MOXTime(2100, 1, 1, 0, 0, 0), MOXTime(1999, 12, 31, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.later > c.earlier) << c.later.ConvertToString("%Y-%m-%d %H:%M:%S").ConvertToChar();
    EXPECT_FALSE(c.earlier > c.later);
    EXPECT_FALSE(c.later == c.earlier);
    EXPECT_FALSE(c.later > c.later);
  }
}

TEST(Time, SecondsSinceEpochFollowTheCalendar) {
  struct Case {
    MOXTime date;
    std::int64_t seconds;
  };
  // 2000-03-01 is 30 * 365 + 7 leap days + 60 days = 11017 days, times 86400 gives 951868800.
  // Dates before 1970 count negative. The last value is one more than a signed 32-bit integer can
  // hold, so the result must be wider.
  const Case cases[] = {
      {MOXTime(1970, 1, 1, 0, 0, 0), 0},
      {MOXTime(1969, 12, 31, 23, 59, 59), -1},
      {MOXTime(2000, 3, 1, 0, 0, 0), 951868800},
      {MOXTime(2024, 2, 29, 12, 34, 56), 1709210096},
      {MOXTime(2038, 1, 19, 3, 14, 8), 2147483648},
  };
  for (const Case& c : cases) EXPECT_EQ(c.date.GetSecondsSinceEpoch(), c.seconds);
}

TEST(Time, ConvertToStringFormatsTheStoredFields) {
  const MOXTime date(2024, 3, 7, 5, 4, 9, 0);
  struct Case {
    const char* format;
    const char* text;
  };
  // A conversion that is not recognised, such as %q, and a lone percent sign at the end are copied
  // through unchanged, while %% shrinks to one sign.
  const Case cases[] = {
      {"%y/%m/%d %H %M %S", "24/03/07 05 04 09"},
      {"%Y-%m-%d", "2024-03-07"},
      {"%F %T", "2024-03-07 05:04:09"},
      {"100%%", "100%"},
      {"no conversions", "no conversions"},
      {"", ""},
      {"%q stays", "%q stays"},
      {"trailing %", "trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(date.ConvertToString(c.format).ConvertToChar()), c.text) << c.format;
  EXPECT_EQ(std::string(date.ConvertToString(nullptr).ConvertToChar()), "");
  EXPECT_EQ(std::string(MOXTime(2005, 12, 31, 23, 59, 59).ConvertToString("%y").ConvertToChar()), "05");
}

TEST(Time, ConvertToStringAgreesWithStrftimeWhateverTheTimeZone) {
  // strftime returns 0 for an empty result, which the assertion below rejects, so each format here
  // has to produce some text.
  const char* formats[] = {"%y/%m/%d %H %M %S", "%Y%m%d%H%M%S", "%%%Y%%", "%F", "%T"};
  const MOXTime dates[] = {MOXTime(1999, 12, 31, 23, 59, 59), MOXTime(2000, 1, 1, 0, 0, 0),
                           MOXTime(2024, 2, 29, 12, 30, 5)};
  // This zone is far from UTC, so a detour through local or universal time would shift the hour
  // and often the day. tzset makes the C library take up the changed variable.
  setenv("TZ", "Pacific/Kiritimati", 1);
  tzset();
  for (const MOXTime& date : dates) {
    std::tm fields{};
    // The tm structure counts years from 1900 and months from 0, so 2024-02-29 is stored as 124,
    // 1, 29.
    fields.tm_year = date.GetYear() - 1900;
    fields.tm_mon = date.GetMonth() - 1;
    fields.tm_mday = date.GetDay();
    fields.tm_hour = date.GetHour();
    fields.tm_min = date.GetMinute();
    fields.tm_sec = date.GetSecond();
    for (const char* format : formats) {
      char expected[64];
      ASSERT_GT(std::strftime(expected, sizeof expected, format, &fields), 0u);
      EXPECT_EQ(std::string(date.ConvertToString(format).ConvertToChar()), expected) << format;
    }
  }
  unsetenv("TZ");
  tzset();
}

TEST(Time, IsValidDateChecksEveryRange) {
  struct Case {
    int year, month, day, hour, minute, second;
    bool valid;
  };
  // 2000 is a leap year because 400 divides it, and 1900 is not. Second 60 is refused, so leap
  // seconds do not count as valid, and years 0 and 10000 are out of range.
  const Case cases[] = {
      {2024, 1, 1, 0, 0, 0, true},      {2024, 12, 31, 23, 59, 59, true}, {2024, 2, 29, 0, 0, 0, true},
      {2023, 2, 29, 0, 0, 0, false},    {2000, 2, 29, 0, 0, 0, true},     {1900, 2, 29, 0, 0, 0, false},
      {2024, 4, 31, 0, 0, 0, false},    {2024, 4, 30, 0, 0, 0, true},     {2024, 0, 1, 0, 0, 0, false},
      {2024, 13, 1, 0, 0, 0, false},    {2024, 1, 0, 0, 0, 0, false},     {2024, 1, 32, 0, 0, 0, false},
      {2024, 1, 1, 24, 0, 0, false},    {2024, 1, 1, -1, 0, 0, false},    {2024, 1, 1, 0, 60, 0, false},
      {2024, 1, 1, 0, 0, 60, false},    {2024, 1, 1, 0, 0, -1, false},    {0, 1, 1, 0, 0, 0, false},
      {9999, 12, 31, 23, 59, 59, true}, {10000, 1, 1, 0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MOXTime::IsValidDate(c.year, c.month, c.day, c.hour, c.minute, c.second), c.valid)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

}  // namespace
