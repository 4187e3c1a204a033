#include "MOXAttachedResultsAnswer.h"

#include <cstring>
#include <utility>

#include "MOXSpeedBytes.h"

namespace {

// The first backslash followed by n in [iFrom, iEnd), or null.
const char* FindSeparator(const char* iFrom, const char* iEnd) noexcept { return MOXSpeedBytes::FindPair(iFrom, iEnd, '\\', 'n'); }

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
