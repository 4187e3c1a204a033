#pragma once
// Where the run of a text that JSON writes as it stands ends: before the first control character,
// quote or backslash, or at iEnd. Bytes from 0x80 need no escape. Eight bytes at a time, for the
// JSON writers' RapidJSON hooks, which would otherwise look at every byte on their own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MOXSpeedWord.h"

// The high bit of each of the eight bytes of iWord that is a control character, quote or backslash.
inline std::uint64_t MOXJsonEscapedBytes(std::uint64_t iWord) noexcept {
  using namespace MOXSpeedWord;
  return BytesBelow(iWord, 0x20) | BytesEqualTo(iWord, '"') | BytesEqualTo(iWord, '\\');
}

inline const char* MOXJsonUnescapedRunEnd(const char* iAt, const char* iEnd) noexcept {
  while (iEnd - iAt >= 8 && MOXJsonEscapedBytes(MOXSpeedWord::Load(iAt)) == 0) iAt += 8;
  while (iAt < iEnd) {
    const unsigned char byte = static_cast<unsigned char>(*iAt);
    if (byte < 0x20 || byte == '"' || byte == '\\') break;
    ++iAt;
  }
  return iAt;
}

// Writes one byte that needs an escape, as RapidJSON does: \" \\ \b \f \n \r \t, other controls as
// \u00XX with upper-case digits.
inline char* MOXJsonWriteEscape(unsigned char iByte, char* oOut) noexcept {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr char kControls[] = "uuuuuuuubtnufruuuuuuuuuuuuuuuuuu";
  static_assert(sizeof kControls == 0x20 + 1);
  *oOut++ = '\\';
  if (iByte >= 0x20) {
    *oOut++ = static_cast<char>(iByte);  // quote or backslash
    return oOut;
  }
  const char escape = kControls[iByte];
  *oOut++ = escape;
  if (escape == 'u') {
    *oOut++ = '0';
    *oOut++ = '0';
    *oOut++ = kHex[iByte >> 4];
    *oOut++ = kHex[iByte & 15];
  }
  return oOut;
}

// Writes [iAt, iEnd) escaped (MOXJsonWriteEscape; every other byte as it stands) to oOut, which has
// room for six bytes per byte of text and eight more, and returns the end of what it wrote. Each
// step copies eight bytes and keeps those before the first that needs an escape. A content's text
// is JSON of its own, a quote every few bytes: finding the end of each run again after every
// escape took three quarters of a create's body writing (callgrind: 34,000 instructions for 1.8 KB).
inline char* MOXJsonWriteEscaped(const char* iAt, const char* iEnd, char* oOut) noexcept {
  while (iEnd - iAt >= 8) {
    const std::uint64_t word = MOXSpeedWord::Load(iAt);
    std::memcpy(oOut, &word, sizeof word);
    const std::uint64_t escaped = MOXJsonEscapedBytes(word);
    if (escaped == 0) {
      iAt += 8;
      oOut += 8;
      continue;
    }
    const int plain = MOXSpeedWord::FirstMarked(escaped);
    iAt += plain;
    oOut = MOXJsonWriteEscape(static_cast<unsigned char>(*iAt++), oOut + plain);
  }
  for (; iAt < iEnd; ++iAt) {
    const unsigned char byte = static_cast<unsigned char>(*iAt);
    if (byte < 0x20 || byte == '"' || byte == '\\') {
      oOut = MOXJsonWriteEscape(byte, oOut);
    } else {
      *oOut++ = static_cast<char>(byte);
    }
  }
  return oOut;
}
