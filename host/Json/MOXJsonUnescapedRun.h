#pragma once
// Where the run of a text that JSON writes as it stands ends: before the first control character,
// quote or backslash, or at iEnd. Bytes from 0x80 need no escape. Eight bytes at a time, for the
// JSON writers' RapidJSON hook (ScanWriteUnescapedString), which would otherwise look at every byte
// on its own.
#include <cstdint>
#include <cstring>

inline const char* MOXJsonUnescapedRunEnd(const char* iAt, const char* iEnd) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  while (iEnd - iAt >= 8) {
    std::uint64_t word;
    std::memcpy(&word, iAt, sizeof word);
    // Per byte, the high bit of `safe` says that its low seven bits are no control, quote or
    // backslash (no sum carries into the next byte).
    const std::uint64_t low = word & ~kHighs;
    const std::uint64_t quote = low ^ (kOnes * '"');
    const std::uint64_t backslash = low ^ (kOnes * '\\');
    const std::uint64_t safe = (low + kOnes * (0x80 - 0x20)) & (quote + kOnes * 0x7F) & (backslash + kOnes * 0x7F);
    if ((~safe & ~word & kHighs) != 0) break;
    iAt += 8;
  }
  while (iAt < iEnd) {
    const unsigned char byte = static_cast<unsigned char>(*iAt);
    if (byte < 0x20 || byte == '"' || byte == '\\') break;
    ++iAt;
  }
  return iAt;
}
