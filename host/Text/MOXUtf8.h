#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include "MOXHostExport.h"

// The one reading of UTF-8 in the host layer and everything built on it: a sequence is well formed
// as Unicode defines it (no overlongs, no surrogates, nothing above U+10FFFF), and a text that is not
// is repaired the way Unicode recommends: each maximal ill-formed subpart becomes one U+FFFD.
namespace MOXUtf8 {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Sequence {
  std::uint32_t codePoint = 0;  // U+FFFD when not well formed
  std::size_t length = 0;       // bytes taken: the sequence, or the maximal ill-formed subpart
  bool wellFormed = false;
};

// The sequence at the front of iText, which must not be empty.
MOXHOST_API Sequence First(std::string_view iText) noexcept;

MOXHOST_API bool IsValid(std::string_view iText) noexcept;

// Walks iText once: each run of bytes for which iPlain(byte) holds (they must be ASCII) goes to
// iRun(run) whole, and each other sequence to iEach(sequence, its bytes).
template <class Plain, class Run, class Each>
void Walk(std::string_view iText, Plain&& iPlain, Run&& iRun, Each&& iEach) {
  while (!iText.empty()) {
    std::size_t plain = 0;
    while (plain < iText.size() && iPlain(static_cast<unsigned char>(iText[plain]))) ++plain;
    if (plain > 0) iRun(iText.substr(0, plain));
    iText.remove_prefix(plain);
    if (iText.empty()) break;
    const Sequence sequence = First(iText);
    iEach(sequence, iText.substr(0, sequence.length));
    iText.remove_prefix(sequence.length);
  }
}

// iText with each maximal ill-formed subpart replaced by U+FFFD, appended to ioOut.
MOXHOST_API void AppendRepaired(std::string& ioOut, std::string_view iText);
MOXHOST_API std::string Repaired(std::string_view iText);

}  // namespace MOXUtf8
