#pragma once
// The lines of a "print" answer: its text cut at every backslash followed by n (two characters, not a
// line feed). The piece before the first separator is the header and is not a line. The answer keeps
// the text (UTF-8, as every MOXUnicodeString holds); lines are views into it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "MOXPrintAnswerLayout.h"
#include "MOXUnicodeString.h"

class MOXAttachedResultsAnswer {
 public:
  explicit MOXAttachedResultsAnswer(MOXUnicodeString iText);
  MOXAttachedResultsAnswer(const MOXAttachedResultsAnswer&) = delete;
  MOXAttachedResultsAnswer& operator=(const MOXAttachedResultsAnswer&) = delete;

  int LineCount() const noexcept { return static_cast<int>(mLines.size()); }
  // One line per group for each result; lines past the last full result are extra.
  int ResultCount() const noexcept { return LineCount() / MOXPrintAnswerLayout::kGroupCount; }
  // 1 <= iLine <= LineCount().
  std::string_view Line(int iLine) const { return mLines.at(static_cast<std::size_t>(iLine - 1)); }

  // The value of a line: what follows its first iPrefixBytes bytes, optionally without its final
  // character. The line must be at least that long (IsLongEnough).
  MOXUnicodeString Value(int iLine, int iPrefixBytes, bool iDropLastCharacter = false) const;
  // The same value written into oValue, whose memory is reused from one line to the next. A piece
  // of the text that starts where a character starts is valid as it is and is not decoded again.
  void Value(int iLine, int iPrefixBytes, bool iDropLastCharacter, MOXUnicodeString& oValue) const;
  bool IsLongEnough(int iLine, int iPrefixBytes) const { return Line(iLine).size() >= static_cast<std::size_t>(iPrefixBytes); }

  // The text before line iLine (1 <= iLine <= LineCount()) is done with, and is never read again: a
  // large answer's memory goes back to the system as the reading moves on, whole huge pages (2 MB)
  // at a time, so that the answer and the values copied out of it are never both whole in memory.
  void DoneBefore(int iLine) noexcept;

 private:
  std::string mText;
  std::vector<std::string_view> mLines;
  std::size_t mReleased = 0;  // the text's first bytes whose memory went back, a whole number of pages
};
