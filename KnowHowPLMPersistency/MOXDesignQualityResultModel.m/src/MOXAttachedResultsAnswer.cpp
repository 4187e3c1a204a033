#include "MOXAttachedResultsAnswer.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The first backslash followed by n in [iFrom, iEnd), or null. The contents escape their quotes, so a
// backslash comes every few bytes: a search for it alone stops too often. Sixteen or thirty-two pairs
// are tested at once instead.
const char* FindSeparatorScalar(const char* iFrom, const char* iEnd) noexcept {
  const char* cursor = iFrom;
  while (cursor + 1 < iEnd) {
    const auto* found = static_cast<const char*>(std::memchr(cursor, '\\', static_cast<std::size_t>(iEnd - cursor - 1)));
    if (!found) return nullptr;
    if (found[1] == 'n') return found;
    cursor = found + 1;
  }
  return nullptr;
}

#if defined(__x86_64__) || defined(__i386__)
#define MOX_ANSWER_X86 1

__attribute__((target("sse2"))) const char* FindSeparatorSse2(const char* iFrom, const char* iEnd) noexcept {
  const char* cursor = iFrom;
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i letter = _mm_set1_epi8('n');
  while (iEnd - cursor >= 17) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor + 1));
    const int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(second, letter)));
    if (hits) return cursor + __builtin_ctz(static_cast<unsigned>(hits));
    cursor += 16;
  }
  return FindSeparatorScalar(cursor, iEnd);
}

__attribute__((target("avx2"))) const char* FindSeparatorAvx2(const char* iFrom, const char* iEnd) noexcept {
  const char* cursor = iFrom;
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i letter = _mm256_set1_epi8('n');
  while (iEnd - cursor >= 33) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cursor));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cursor + 1));
    const unsigned hits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(first, backslash), _mm256_cmpeq_epi8(second, letter))));
    if (hits) return cursor + __builtin_ctz(hits);
    cursor += 32;
  }
  return FindSeparatorSse2(cursor, iEnd);
}
#endif

using FindSeparatorFunction = const char* (*)(const char*, const char*) noexcept;

FindSeparatorFunction ChooseFindSeparator() noexcept {
#ifdef MOX_ANSWER_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &FindSeparatorAvx2;
  if (__builtin_cpu_supports("sse2")) return &FindSeparatorSse2;
#endif
  return &FindSeparatorScalar;
}

// Chosen for the CPU at first use.
const char* FindSeparator(const char* iFrom, const char* iEnd) noexcept {
  static const FindSeparatorFunction chosen = ChooseFindSeparator();
  return chosen(iFrom, iEnd);
}

bool IsContinuationByte(char iByte) noexcept { return (static_cast<unsigned char>(iByte) & 0xC0) == 0x80; }

}  // namespace

MOXAttachedResultsAnswer::MOXAttachedResultsAnswer(MOXUnicodeString iText)
    : mText(std::make_shared<const std::string>(iText.TakeUTF8())) {
  const std::string_view text = *mText;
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

MOXUnicodeString MOXAttachedResultsAnswer::Value(int iLine, int iPrefixBytes, bool iDropLastCharacter) const {
  MOXUnicodeString text;
  Value(iLine, iPrefixBytes, iDropLastCharacter, text);
  return text;
}

std::string_view MOXAttachedResultsAnswer::ValueBytes(int iLine, int iPrefixBytes, bool iDropLastCharacter) const {
  std::string_view value = Line(iLine).substr(static_cast<std::size_t>(iPrefixBytes));
  if (iDropLastCharacter && !value.empty()) {
    // One character, not one byte: step back over UTF-8 continuation bytes.
    std::size_t last = value.size() - 1;
    while (last > 0 && IsContinuationByte(value[last])) --last;
    value = value.substr(0, last);
  }
  return value;
}

// Every piece ends before a separator, at the text's end or where a character starts; one that
// starts inside a character is decoded, which replaces the rest of that character.
bool MOXAttachedResultsAnswer::SharedValue(int iLine, int iPrefixBytes, bool iDropLastCharacter,
                                           std::string_view& oValue) const {
  const std::string_view value = ValueBytes(iLine, iPrefixBytes, iDropLastCharacter);
  if (!value.empty() && IsContinuationByte(value.front())) return false;
  oValue = value;
  return true;
}

void MOXAttachedResultsAnswer::Value(int iLine, int iPrefixBytes, bool iDropLastCharacter,
                                     MOXUnicodeString& oValue) const {
  const std::string_view value = ValueBytes(iLine, iPrefixBytes, iDropLastCharacter);
  if (!value.empty() && IsContinuationByte(value.front())) {
    oValue.Assign(value);
    return;
  }
  std::string bytes = oValue.TakeUTF8();  // its memory, reused
  bytes.assign(value);
  oValue = MOXUnicodeString(std::move(bytes));
}
