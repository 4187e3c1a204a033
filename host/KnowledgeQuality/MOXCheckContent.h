#pragma once
// How a check that a result content records is read: by the library when it sums weights and rebuilds
// a report tree, and by any host that shows those checks (moxdq's report). One reading, so that a
// weight counted by one is the weight shown by the other.
//
// A check is an object; its "Title", "Status" and "Weight" members each count where the name first
// occurs, and one that is not a text reads as missing (the member names are the content format's,
// MOXResultContentText).
#include <string_view>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

namespace MOXCheckContent {

// The status of a recorded outcome, as a check report's tuples hold it (MOXIReportObject::GetStatus).
inline constexpr int kFailed = 2;
inline constexpr int kPassed = 3;
inline constexpr int kOther = 6;

// The outcome a "Status" text records: exactly "Fail" or "Pass" (case-sensitive), anything else, a
// missing status included (read as empty), is other.
MOXHOST_API int StatusCode(std::string_view iStatus) noexcept;

// The number a "Weight" text holds, read as the host reads a decimal integer (ConvertToNum: blanks
// around it, one sign, ASCII digits, within a 32-bit int); false when it holds none, and the check then
// adds nothing to a weight.
inline bool ReadWeight(std::string_view iText, int& oWeight) noexcept { return MOXUnicodeString::ReadInteger(iText, oWeight); }

}  // namespace MOXCheckContent
