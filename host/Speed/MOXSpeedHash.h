#pragma once
// Hashes and one-word filters of names, for the host layer's and the library's own indexes. None is
// meant to resist chosen names (a clash costs a comparison, never a wrong answer); each is cheaper
// than std::hash for the names it is used on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "MOXSpeedWord.h"

namespace MOXSpeedHash {

namespace Detail {
inline std::uint64_t Mix(std::uint64_t iA, std::uint64_t iB) noexcept {
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(iA) * iB;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
inline std::uint32_t Half(const char* iAt) noexcept {
  std::uint32_t half;
  std::memcpy(&half, iAt, sizeof half);
  return half;
}
}  // namespace Detail

// Ids and titles of 8 to 40 bytes (the flat name indexes): a word at a time, each folded in with a
// full 64x64->128 multiply (both halves kept, so every input bit reaches the low bits a table uses).
// Several times cheaper than std::hash for such names (the "tree rebuild" rows).
inline std::uint32_t ShortName(std::string_view iName) noexcept {
  constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kMultiplier = 0xE7037ED1A0B428DBull;
  const char* p = iName.data();
  const std::size_t n = iName.size();
  std::uint64_t h = Detail::Mix(n, kSeed);
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) h = Detail::Mix(h ^ MOXSpeedWord::Load(p + i), kMultiplier);
    h = Detail::Mix(h ^ MOXSpeedWord::Load(p + n - 8), kMultiplier);  // the last word, overlapping the one before
  } else if (n >= 4) {
    h = Detail::Mix(h ^ (std::uint64_t{Detail::Half(p)} << 32 | Detail::Half(p + n - 4)), kMultiplier);
  } else if (n > 0) {
    const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    h = Detail::Mix(h ^ (byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1)), kMultiplier);
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Member names of large objects, paths of ids of a hundred bytes that differ anywhere: every eight
// bytes folded with a multiply and a shift, cheaper than ShortName's wide multiply at that length
// (the 100000-element "weight" rows).
inline std::uint32_t PathName(std::string_view iName) noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ iName.size();
  const char* at = iName.data();
  std::size_t left = iName.size();
  for (; left >= 8; left -= 8, at += 8) {
    h = (h ^ MOXSpeedWord::Load(at)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, at, left);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// One bit of 64 for a name, from its length and last byte: names whose bits differ are different, so
// a scan for a name seen before compares only the few that share its bit (member names of small
// objects, which most often differ in length or at the end).
inline std::uint64_t LengthAndLastByteBit(std::string_view iName) noexcept {
  const unsigned last = iName.empty() ? 0u : static_cast<unsigned char>(iName.back());
  return std::uint64_t{1} << ((iName.size() * 7 + last) & 63);
}

// The same kind of filter from the last two bytes and the length, for keys numbered at their end
// ("c9", "c10"): most keys of an element are new to it, and their bit says so without a comparison.
inline std::uint64_t LastTwoBytesBit(std::string_view iKey) noexcept {
  const std::size_t n = iKey.size();
  const unsigned last = n > 0 ? static_cast<unsigned char>(iKey[n - 1]) : 0u;
  const unsigned before = n > 1 ? static_cast<unsigned char>(iKey[n - 2]) : 0u;
  return std::uint64_t{1} << ((last + 5 * before + 11 * n) & 63);
}

}  // namespace MOXSpeedHash
