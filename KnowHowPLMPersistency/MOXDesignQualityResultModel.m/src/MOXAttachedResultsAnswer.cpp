#include "MOXAttachedResultsAnswer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first backslash followed by n in [iFrom, iEnd), or null. The contents escape their quotes, so a
// backslash comes every few bytes: a search for it alone stops too often. Sixteen pairs are tested at
// once instead.
const char* FindSeparator(const char* iFrom, const char* iEnd) noexcept {
  const char* cursor = iFrom;
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i letter = _mm_set1_epi8('n');
  while (iEnd - cursor >= 17) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor + 1));
    const int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(second, letter)));
    if (hits) return cursor + __builtin_ctz(static_cast<unsigned>(hits));
    cursor += 16;
  }
#endif
  while (cursor + 1 < iEnd) {
    const auto* found = static_cast<const char*>(std::memchr(cursor, '\\', static_cast<std::size_t>(iEnd - cursor - 1)));
    if (!found) return nullptr;
    if (found[1] == 'n') return found;
    cursor = found + 1;
  }
  return nullptr;
}

}  // namespace

MOXAttachedResultsAnswer::MOXAttachedResultsAnswer(std::string iText) : mText(std::move(iText)) {
  const std::string_view text = mText;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* pieceStart = nullptr;  // null until the first separator: the header is dropped
  const char* cursor = begin;
  while (const char* separator = FindSeparator(cursor, end)) {
    if (pieceStart) mLines.emplace_back(pieceStart, static_cast<std::size_t>(separator - pieceStart));
    pieceStart = separator + 2;
    cursor = pieceStart;
  }
  if (pieceStart) {
    mLines.emplace_back(pieceStart, static_cast<std::size_t>(end - pieceStart));
  } else {
    mLines.push_back(text);  // no separator at all: the whole text is the only line
  }
}

void MOXAttachedResultsAnswer::DoneBefore(int iLine) noexcept {
  // Fewer system calls than pages: the memory goes back in steps of this size.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t text = reinterpret_cast<std::uintptr_t>(mText.data());
  const std::uintptr_t from = (text + mReleased + page - 1) & ~(page - 1);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(Line(iLine).data()) & ~(page - 1);
  if (to < from + kStep) return;
  // The pages lie wholly inside the text, which only this object reads: they read as zeros after.
  if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) mReleased = to - text;
}

MOXUnicodeString MOXAttachedResultsAnswer::Value(int iLine, int iPrefixBytes, bool iDropLastCharacter) const {
  MOXUnicodeString text;
  Value(iLine, iPrefixBytes, iDropLastCharacter, text);
  return text;
}

void MOXAttachedResultsAnswer::Value(int iLine, int iPrefixBytes, bool iDropLastCharacter,
                                     MOXUnicodeString& oValue) const {
  std::string_view value = Line(iLine).substr(static_cast<std::size_t>(iPrefixBytes));
  if (iDropLastCharacter && !value.empty()) {
    // One character, not one byte: step back over UTF-8 continuation bytes.
    std::size_t last = value.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(value[last]) & 0xC0) == 0x80) --last;
    value = value.substr(0, last);
  }
  oValue.Assign(value);  // a piece of a valid text may still be cut inside a character
}
