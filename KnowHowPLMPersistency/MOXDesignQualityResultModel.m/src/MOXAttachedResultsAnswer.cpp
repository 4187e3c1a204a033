#include "MOXAttachedResultsAnswer.h"

#include <cstring>

MOXAttachedResultsAnswer::MOXAttachedResultsAnswer(std::string_view iText) {
  const char* const begin = iText.data();
  const char* const end = begin + iText.size();
  const char* pieceStart = nullptr;  // null until the first separator: the header is dropped
  const char* cursor = begin;
  while (cursor < end) {
    const auto* backslash = static_cast<const char*>(std::memchr(cursor, '\\', static_cast<std::size_t>(end - cursor)));
    if (!backslash || backslash + 1 >= end) break;
    if (backslash[1] != 'n') {
      cursor = backslash + 1;
      continue;
    }
    if (pieceStart) mLines.emplace_back(pieceStart, static_cast<std::size_t>(backslash - pieceStart));
    pieceStart = backslash + 2;
    cursor = pieceStart;
  }
  if (pieceStart) {
    mLines.emplace_back(pieceStart, static_cast<std::size_t>(end - pieceStart));
  } else {
    mLines.push_back(iText);  // no separator at all: the whole text is the only line
  }
}

MOXUnicodeString MOXAttachedResultsAnswer::Value(int iLine, int iPrefixBytes, bool iDropLastCharacter) const {
  std::string_view value = Line(iLine).substr(static_cast<std::size_t>(iPrefixBytes));
  if (iDropLastCharacter && !value.empty()) {
    // One character, not one byte: step back over UTF-8 continuation bytes.
    std::size_t last = value.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(value[last]) & 0xC0) == 0x80) --last;
    value = value.substr(0, last);
  }
  MOXUnicodeString text;
  text.BuildFromUTF8(value.data(), value.size());
  return text;
}
