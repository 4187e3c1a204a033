#include "MOXJsonParseInput.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "MOXJsonPages.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MOX_JSON_X86 1
#endif

namespace {

// Buffers up to this size stay with their thread; larger ones are mapped on huge pages.
constexpr std::size_t kKeptPerThread = std::size_t{16} << 20;
constexpr std::size_t kHugePage = MOXJsonPages::kHugePage;
// One large buffer up to this size is kept for the whole process, its pages marked free (MADV_FREE):
// the kernel takes them when it is short of memory, otherwise the next large load finds them in place
// instead of faulting in and zeroing fresh ones. The same bound as the large parsed document's.
constexpr std::size_t kLargestKeptMapping = (std::size_t{1} << 28) + kHugePage;

struct Mapping {
  char* data = nullptr;
  std::size_t bytes = 0;
};

class KeptMapping {
 public:
  static KeptMapping& Instance() {
    static KeptMapping* kept = new KeptMapping();  // never destroyed: loads during exit still find it
    return *kept;
  }
  // The kept buffer when it holds iBytes, else an empty mapping.
  Mapping Take(std::size_t iBytes) noexcept {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mKept.bytes < iBytes) return {};
    const Mapping taken = mKept;
    mKept = {};
    return taken;
  }
  // Keeps the buffer when there is none yet or it is larger than the kept one; unmaps the other.
  void Give(Mapping iMapping) noexcept {
    Mapping dropped = iMapping;
    if (iMapping.bytes <= kLargestKeptMapping && madvise(iMapping.data, iMapping.bytes, MADV_FREE) == 0) {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mKept.bytes < iMapping.bytes) std::swap(dropped, mKept);
    }
    if (dropped.data) munmap(dropped.data, dropped.bytes);
  }

 private:
  std::mutex mMutex;
  Mapping mKept;
};

// A fresh mapping of iBytes (a multiple of kHugePage) that starts on a huge page, advised onto them
// before it is touched.
Mapping MapOnHugePages(std::size_t iBytes) {
  void* data = mmap(nullptr, iBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(data);
  char* const aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1});
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  const std::size_t after = static_cast<std::size_t>(start + iBytes + kHugePage - (aligned + iBytes));
  if (after > 0) munmap(aligned + iBytes, after);
  madvise(aligned, iBytes, MADV_HUGEPAGE);  // a hint: without huge pages the buffer works the same
  return {aligned, iBytes};
}

struct ThreadBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~ThreadBuffer() { std::free(data); }
};

ThreadBuffer& KeptBuffer() {
  thread_local ThreadBuffer buffer;
  return buffer;
}

std::size_t CopyWithoutScalar(char* oOut, std::string_view iText, char iDropped) noexcept {
  char* out = oOut;
  for (const char c : iText) {
    *out = c;
    out += c != iDropped;
  }
  return static_cast<std::size_t>(out - oOut);
}

#ifdef MOX_JSON_X86

// For each set of 8 bytes to keep (bit i: byte i stays), the shuffle that packs them to the front.
constexpr std::array<std::uint64_t, 256> MakePackTable() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    std::uint64_t shuffle = 0;
    unsigned at = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if (keep & (1u << i)) shuffle |= std::uint64_t{i} << (8 * at++);
    }
    for (; at < 8; ++at) shuffle |= std::uint64_t{0x80} << (8 * at);  // zero the rest
    table[keep] = shuffle;
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kPackTable = MakePackTable();

// Packs the kept bytes of 16 loaded ones to out; gives the count stored.
__attribute__((target("ssse3,popcnt"))) inline std::size_t Pack16(char* oOut, __m128i iBytes, unsigned iDropMask) {
  const unsigned keepLow = ~iDropMask & 0xFFu, keepHigh = (~iDropMask >> 8) & 0xFFu;
  const __m128i lowShuffle = _mm_cvtsi64_si128(static_cast<long long>(kPackTable[keepLow]));
  const __m128i highShuffle = _mm_cvtsi64_si128(static_cast<long long>(kPackTable[keepHigh]));
  const std::size_t lowCount = static_cast<std::size_t>(_mm_popcnt_u32(keepLow));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(oOut), _mm_shuffle_epi8(iBytes, lowShuffle));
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
    if (drop == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      out += 16;
    } else {
      out += Pack16(out, bytes, drop);
    }
  }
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
    out += Pack16(out, _mm256_castsi256_si128(bytes), drop & 0xFFFFu);
    out += Pack16(out, _mm256_extracti128_si256(bytes, 1), drop >> 16);
  }
  return static_cast<std::size_t>(out - oOut) +
         CopyWithoutSsse3(out, std::string_view(in, static_cast<std::size_t>(end - in)), iDropped);
}

#endif

using CopyWithoutFunction = std::size_t (*)(char*, std::string_view, char) noexcept;

CopyWithoutFunction ChooseCopyWithout() noexcept {
#ifdef MOX_JSON_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return &CopyWithoutAvx2;
  if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt")) return &CopyWithoutSsse3;
#endif
  return &CopyWithoutScalar;
}

}  // namespace

std::size_t MOXJsonParseInput::CopyWithoutBytes(char* oOut, std::string_view iText, char iDropped) noexcept {
  static const CopyWithoutFunction chosen = ChooseCopyWithout();
  return chosen(oOut, iText, iDropped);
}

MOXJsonParseInput::~MOXJsonParseInput() {
  if (mOwned) KeptMapping::Instance().Give({mData, mCapacity});
}

char* MOXJsonParseInput::Room(std::size_t iBytes) {
  // The vector code may store a whole block past the last byte it keeps.
  const std::size_t needed = iBytes + kPadding;
  if (needed <= kKeptPerThread) {
    ThreadBuffer& kept = KeptBuffer();
    if (kept.capacity < needed) {
      char* grown = static_cast<char*>(std::malloc(needed));
      if (!grown) throw std::bad_alloc();
      std::free(kept.data);
      kept.data = grown;
      kept.capacity = needed;
    }
    mData = kept.data;
    mCapacity = kept.capacity;
    return mData;
  }
  const std::size_t mapped = (needed + kHugePage - 1) / kHugePage * kHugePage;
  Mapping mapping = KeptMapping::Instance().Take(mapped);
  if (!mapping.data) mapping = MapOnHugePages(mapped);
  mData = mapping.data;
  mCapacity = mapping.bytes;
  mOwned = true;
  return mData;
}

std::string_view MOXJsonParseInput::Padded(std::size_t iSize) {
  std::memset(mData + iSize, 0, kPadding);  // the parser reads them: give them a value
  return std::string_view(mData, iSize);
}

std::string_view MOXJsonParseInput::Copy(std::string_view iText) {
  std::memcpy(Room(iText.size()), iText.data(), iText.size());
  return Padded(iText.size());
}

std::string_view MOXJsonParseInput::CopyWithout(std::string_view iText, char iDropped) {
  return Padded(CopyWithoutBytes(Room(iText.size()), iText, iDropped));
}
