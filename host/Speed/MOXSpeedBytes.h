#pragma once
// Byte searches and copies over long texts, in the widest vector form the processor offers
// (MOXSpeedCpu); each gives what its plain loop would.
#include <cstddef>
#include <string_view>
#include "MOXHostExport.h"

namespace MOXSpeedBytes {

// The first iFirst followed by iSecond in [iFrom, iEnd), or null. For the attached-results answer's
// separator (backslash, n) in contents whose quotes are escaped: a backslash comes every few bytes, so
// a search for it alone (memchr) stops too often; 16 or 32 pairs tested at once read the answer at
// about the speed of a copy ("attached results reader" row).
MOXHOST_API const char* FindPair(const char* iFrom, const char* iEnd, char iFirst, char iSecond) noexcept;

// Copies iText to oOut without the bytes iDropped; gives the count written. oOut has room for
// iText.size() + 16 bytes (the vector forms store whole blocks). For the content's backslashes, taken
// out while the text is copied for the parser: one pass instead of a copy and an erase ("weight
// escaped" rows beside "weight plain").
MOXHOST_API std::size_t CopyWithout(char* oOut, std::string_view iText, char iDropped) noexcept;

// The first byte in [iFrom, iEnd) that is iBound or above (as an unsigned byte), or iEnd. For the
// JSON output filter, which passes ASCII below DEL as it is and looks at everything else: over a
// 1.29 GB SARIF log in 64 KiB pieces (in cache, as the writer hands them on), looking at each byte
// took 430 ms, 32 bytes at a time 56 ms.
MOXHOST_API const char* FindAtLeast(const char* iFrom, const char* iEnd, unsigned char iBound) noexcept;

}  // namespace MOXSpeedBytes
