/*
 * Searches and filters byte ranges with scalar, 16-byte and 32-byte forms of the same three
 * operations. The public functions call through a table of function pointers, filled at first use
 * from the processor level. Each vector form handles whole blocks and hands the remainder to the
 * next narrower form, down to the scalar loop, so no load reads past the end of the input. The
 * copying forms pack kept bytes with a shuffle table computed at compile time.
 */
#include "MOXSpeedBytes.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "MOXSpeedCpu.h"

#ifdef MOX_SPEED_X86
#include <immintrin.h>
#endif

namespace {

const char* FindPairScalar(const char* iFrom, const char* iEnd, char iFirst, char iSecond) noexcept {
  const char* cursor = iFrom;
  while (cursor + 1 < iEnd) {
    // The last byte is left out of the search because it cannot start a pair; this also keeps
    // found[1] inside the range.
    const auto* found = static_cast<const char*>(std::memchr(cursor, iFirst, static_cast<std::size_t>(iEnd - cursor - 1)));
    if (!found) return nullptr;
    if (found[1] == iSecond) return found;
    // Moves on by one byte only, since the byte after a failed match may itself start a pair:
    // looking for "ab" in "aab" succeeds at the second a.
    cursor = found + 1;
  }
  return nullptr;
}

std::size_t CopyWithoutScalar(char* oOut, std::string_view iText, char iDropped) noexcept {
  char* out = oOut;
  for (const char c : iText) {
    *out = c;
    // Every byte is stored, but the output advances only past kept ones, so the next store
    // overwrites a dropped byte. Dropping '-' from "a-b" writes a, then -, then b over the -, and
    // gives 2. This needs no branch on the data.
    out += c != iDropped;
  }
  return static_cast<std::size_t>(out - oOut);
}

const char* FindAtLeastScalar(const char* iFrom, const char* iEnd, unsigned char iBound) noexcept {
  while (iFrom < iEnd && static_cast<unsigned char>(*iFrom) < iBound) ++iFrom;
  return iFrom;
}

#ifdef MOX_SPEED_X86

// A byte is at least the bound where the unsigned maximum of the two is the byte itself.
__attribute__((target("sse2"))) const char* FindAtLeastSse2(const char* iFrom, const char* iEnd,
                                                            unsigned char iBound) noexcept {
  const __m128i bound = _mm_set1_epi8(static_cast<char>(iBound));
  for (; iEnd - iFrom >= 16; iFrom += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iFrom));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first hit in memory order.
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, bound), bytes));
    if (hits) return iFrom + __builtin_ctz(static_cast<unsigned>(hits));
  }
  return FindAtLeastScalar(iFrom, iEnd, iBound);
}

__attribute__((target("avx2"))) const char* FindAtLeastAvx2(const char* iFrom, const char* iEnd,
                                                            unsigned char iBound) noexcept {
  const __m256i bound = _mm256_set1_epi8(static_cast<char>(iBound));
  for (; iEnd - iFrom >= 32; iFrom += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(iFrom));
    const unsigned hits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(bytes, bound), bytes)));
    if (hits) return iFrom + __builtin_ctz(hits);
  }
  // Up to 31 bytes are left; the narrower form takes one more block of 16 if it can, then goes
  // byte by byte.
  return FindAtLeastSse2(iFrom, iEnd, iBound);
}

__attribute__((target("sse2"))) const char* FindPairSse2(const char* iFrom, const char* iEnd, char iFirst,
                                                         char iSecond) noexcept {
  const char* cursor = iFrom;
  const __m128i first = _mm_set1_epi8(iFirst);
  const __m128i second = _mm_set1_epi8(iSecond);
  // Testing 16 pairs reads 17 bytes, because the second load starts one byte later. With only 16
  // left, that load would pass the end.
  while (iEnd - cursor >= 17) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor + 1));
    const int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second)));
    if (hits) return cursor + __builtin_ctz(static_cast<unsigned>(hits));
    // A step of 16 misses no pair across blocks: the one starting at byte 15 was tested against
    // byte 16 by the shifted load.
    cursor += 16;
  }
  return FindPairScalar(cursor, iEnd, iFirst, iSecond);
}

__attribute__((target("avx2"))) const char* FindPairAvx2(const char* iFrom, const char* iEnd, char iFirst,
                                                         char iSecond) noexcept {
  const char* cursor = iFrom;
  const __m256i first = _mm256_set1_epi8(iFirst);
  const __m256i second = _mm256_set1_epi8(iSecond);
  // 33 bytes for 32 pairs, for the same reason as 17 in the narrower form.
  while (iEnd - cursor >= 33) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cursor));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cursor + 1));
    const unsigned hits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, first), _mm256_cmpeq_epi8(next, second))));
    if (hits) return cursor + __builtin_ctz(hits);
    cursor += 32;
  }
  return FindPairSse2(cursor, iEnd, iFirst, iSecond);
}

// For each set of 8 bytes to keep (bit i: byte i stays), the shuffle that packs them to the front.
constexpr std::array<std::uint64_t, 256> MakePackTable() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    std::uint64_t shuffle = 0;
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      // Appends the index of each kept byte at the next free shuffle position. For keep = 5 (bytes
      // 0 and 2) the entry becomes 0x8080808080800200: take byte 0, then byte 2, then six zeros.
      if (keep & (1u << i)) shuffle |= std::uint64_t{i} << (8 * at++);
    }
    // A shuffle index with its high bit set makes the instruction write a zero byte.
    for (; at < 8; ++at) shuffle |= std::uint64_t{0x80} << (8 * at);  // zero the rest
    table[keep] = shuffle;
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kPackTable = MakePackTable();

// Packs the kept bytes of 16 loaded ones to out; gives the count stored.
__attribute__((target("ssse3,popcnt"))) inline std::size_t Pack16(char* oOut, __m128i iBytes, unsigned iDropMask) {
  // The drop mask is inverted and split in two, since the table covers 8 bytes at a time; a table
  // for all 16 would need 65536 entries.
  const unsigned keepLow = ~iDropMask & 0xFFu, keepHigh = (~iDropMask >> 8) & 0xFFu;
  const __m128i lowShuffle = _mm_cvtsi64_si128(static_cast<long long>(kPackTable[keepLow]));
  const __m128i highShuffle = _mm_cvtsi64_si128(static_cast<long long>(kPackTable[keepHigh]));
  const std::size_t lowCount = static_cast<std::size_t>(_mm_popcnt_u32(keepLow));
  // The low half must be stored first: it writes 8 bytes, of which those after lowCount are zeros,
  // and the high half then lands on them. In the reverse order these zeros would erase kept bytes.
  // With lowCount 6, the second store covers bytes 6 to 13.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(oOut), _mm_shuffle_epi8(iBytes, lowShuffle));
  // Shifting the upper 8 bytes down lets the same table, whose indexes run from 0 to 7, serve both
  // halves.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(oOut + lowCount), _mm_shuffle_epi8(_mm_srli_si128(iBytes, 8), highShuffle));
  return lowCount + static_cast<std::size_t>(_mm_popcnt_u32(keepHigh));
}

__attribute__((target("ssse3,popcnt"))) std::size_t CopyWithoutSsse3(char* oOut, std::string_view iText,
                                                                    char iDropped) noexcept {
  const char* in = iText.data();
  const char* const end = in + iText.size();
  char* out = oOut;
  const __m128i dropped = _mm_set1_epi8(iDropped);
  for (; end - in >= 16; in += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned drop = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, dropped)));
    // A block with nothing to drop is stored whole, skipping the table and both shuffles.
    if (drop == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      out += 16;
    } else {
      out += Pack16(out, bytes, drop);
    }
  }
  // The count so far and the tail's count add up, as the scalar copy continues exactly where the
  // blocks stopped writing.
  return static_cast<std::size_t>(out - oOut) +
         CopyWithoutScalar(out, std::string_view(in, static_cast<std::size_t>(end - in)), iDropped);
}

__attribute__((target("avx2,popcnt"))) std::size_t CopyWithoutAvx2(char* oOut, std::string_view iText,
                                                                  char iDropped) noexcept {
  const char* in = iText.data();
  const char* const end = in + iText.size();
  char* out = oOut;
  const __m256i dropped = _mm256_set1_epi8(iDropped);
  for (; end - in >= 32; in += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const std::uint32_t drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, dropped)));
    if (drop == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
      out += 32;
      continue;
    }
    // The lower 16 bytes go first to keep the text's order, and out must advance before the upper
    // ones are packed behind them.
    out += Pack16(out, _mm256_castsi256_si128(bytes), drop & 0xFFFFu);
    out += Pack16(out, _mm256_extracti128_si256(bytes, 1), drop >> 16);
  }
  return static_cast<std::size_t>(out - oOut) +
         CopyWithoutSsse3(out, std::string_view(in, static_cast<std::size_t>(end - in)), iDropped);
}

#endif

// The form of each operation this processor runs, chosen once for all of them: a level brings the
// forms it can run, the widest last.
struct Chosen {
  // The scalar forms are the defaults, so every pointer is valid at the lowest level and where no
  // vector forms are built.
  const char* (*findPair)(const char*, const char*, char, char) noexcept = &FindPairScalar;
  std::size_t (*copyWithout)(char*, std::string_view, char) noexcept = &CopyWithoutScalar;
  const char* (*findAtLeast)(const char*, const char*, unsigned char) noexcept = &FindAtLeastScalar;

  Chosen() noexcept {
#ifdef MOX_SPEED_X86
    using MOXSpeedCpu::Level;
    const Level best = MOXSpeedCpu::Best();
    if (best >= Level::Sse2) {
      findPair = &FindPairSse2;
      findAtLeast = &FindAtLeastSse2;
    }
    // The copy has no form for plain SSE2, since the byte shuffle comes with SSSE3; at that level
    // it stays scalar while the two searches are already vectorized.
    if (best >= Level::Ssse3Popcnt) copyWithout = &CopyWithoutSsse3;
    // Comes last so that it replaces the narrower choices made above.
    if (best >= Level::Avx2Popcnt) {
      findPair = &FindPairAvx2;
      copyWithout = &CopyWithoutAvx2;
      findAtLeast = &FindAtLeastAvx2;
    }
#endif
  }
};

const Chosen& Forms() noexcept {
  // A function-local static is initialized once, even when several threads arrive together, and is
  // ready for callers that run during static initialization.
  static const Chosen chosen;
  return chosen;
}

}  // namespace

namespace MOXSpeedBytes {

const char* FindPair(const char* iFrom, const char* iEnd, char iFirst, char iSecond) noexcept {
  return Forms().findPair(iFrom, iEnd, iFirst, iSecond);
}

std::size_t CopyWithout(char* oOut, std::string_view iText, char iDropped) noexcept {
  return Forms().copyWithout(oOut, iText, iDropped);
}

const char* FindAtLeast(const char* iFrom, const char* iEnd, unsigned char iBound) noexcept {
  return Forms().findAtLeast(iFrom, iEnd, iBound);
}

}  // namespace MOXSpeedBytes
