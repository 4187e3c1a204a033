#pragma once
// Where the run of a text that JSON writes as it stands ends: before the first control character,
// quote or backslash, or at iEnd. Bytes from 0x80 need no escape. Eight bytes at a time, for the
// JSON writers' RapidJSON hooks, which would otherwise look at every byte on their own.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Whether none of the eight bytes of iWord is a control character, quote or backslash.
inline bool MOXJsonUnescapedWord(std::uint64_t iWord) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  // Per byte, the high bit of `safe` says that its low seven bits are no control, quote or
  // backslash (no sum carries into the next byte).
  const std::uint64_t low = iWord & ~kHighs;
  const std::uint64_t quote = low ^ (kOnes * '"');
  const std::uint64_t backslash = low ^ (kOnes * '\\');
  const std::uint64_t safe = (low + kOnes * (0x80 - 0x20)) & (quote + kOnes * 0x7F) & (backslash + kOnes * 0x7F);
  return (~safe & ~iWord & kHighs) == 0;
}

inline const char* MOXJsonUnescapedRunEnd(const char* iAt, const char* iEnd) noexcept {
  while (iEnd - iAt >= 8) {
    std::uint64_t word;
    std::memcpy(&word, iAt, sizeof word);
    if (!MOXJsonUnescapedWord(word)) break;
    iAt += 8;
  }
  while (iAt < iEnd) {
    const unsigned char byte = static_cast<unsigned char>(*iAt);
    if (byte < 0x20 || byte == '"' || byte == '\\') break;
    ++iAt;
  }
  return iAt;
}

// Writes [iAt, iEnd) escaped as RapidJSON escapes a string's bytes (\" \\ \b \f \n \r \t, other
// controls as \u00XX with upper-case digits, everything else as it stands) to oOut, which has room
// for six bytes per byte of text, and returns the end of what it wrote. A content's text is JSON
// of its own, a quote every few bytes: finding the end of each run again after every escape took
// three quarters of a create's body writing (callgrind: 34,000 instructions for 1.8 KB).
inline char* MOXJsonWriteEscaped(const char* iAt, const char* iEnd, char* oOut) noexcept {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto escapeOf = [](unsigned char iByte) noexcept -> char {
    switch (iByte) {
      case '"': return '"';
      case '\\': return '\\';
      case '\b': return 'b';
      case '\f': return 'f';
      case '\n': return 'n';
      case '\r': return 'r';
      case '\t': return 't';
      default: return iByte < 0x20 ? 'u' : 0;
    }
  };
  while (iAt < iEnd) {
    const std::size_t span = iEnd - iAt < 8 ? static_cast<std::size_t>(iEnd - iAt) : 8;
    if (span == 8) {
      std::uint64_t word;
      std::memcpy(&word, iAt, sizeof word);
      if (MOXJsonUnescapedWord(word)) {
        std::memcpy(oOut, &word, sizeof word);
        iAt += 8;
        oOut += 8;
        continue;
      }
    }
    for (const char* const stop = iAt + span; iAt < stop; ++iAt) {
      const unsigned char byte = static_cast<unsigned char>(*iAt);
      const char escape = escapeOf(byte);
      if (!escape) {
        *oOut++ = static_cast<char>(byte);
        continue;
      }
      *oOut++ = '\\';
      *oOut++ = escape;
      if (escape == 'u') {
        *oOut++ = '0';
        *oOut++ = '0';
        *oOut++ = kHex[byte >> 4];
        *oOut++ = kHex[byte & 15];
      }
    }
  }
  return oOut;
}
