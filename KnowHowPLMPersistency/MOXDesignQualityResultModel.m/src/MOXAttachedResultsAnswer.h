#pragma once
// The lines of a "print" answer: its text cut at every backslash followed by n (two characters, not a
// line feed). The piece before the first separator is the header and is not a line. The answer keeps
// the text (UTF-8, as every MOXUnicodeString holds) in one shared buffer; lines are views into it, and
// a value may be handed on as a piece of that buffer rather than copied (SharedValue).
#include <cstddef>
#include <memory>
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

  // The same value as a view into the shared text, when it is the very bytes Value would give (it
  // starts where a character starts); false otherwise. The view stays valid while Text() does.
  bool SharedValue(int iLine, int iPrefixBytes, bool iDropLastCharacter, std::string_view& oValue) const;
  // The whole text; whoever keeps a copy of the pointer keeps every line valid.
  const std::shared_ptr<const std::string>& Text() const noexcept { return mText; }

 private:
  std::string_view ValueBytes(int iLine, int iPrefixBytes, bool iDropLastCharacter) const;

  std::shared_ptr<const std::string> mText;
  std::vector<std::string_view> mLines;
};
