#pragma once
// The answer to "print" (laid out as MOXPrintAnswerLayout says): one JSON string literal whose text is
// a header line, then, for each select expression in the order asked, one line per result. Lines are
// joined by a line feed, which the literal writes as backslash and n.
//
// Readers split the literal's raw text at every backslash-n without decoding it. A line feed or a
// backslash inside a value is therefore written as \u000a or \u005c, so that the only backslash-n
// of the text are the separators; a JSON decoder still gets every value back exactly.
//
// The answer is built once, in place, within a size limit and the server's byte budget.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringStore.h"

class MOXAuthoringPrintAnswer {
 public:
  // The relation whose connections the select expressions read.
  static const std::string& Relation();
  // What an expression reads; nothing for an expression that is not one of the eight known ones.
  static std::optional<MOXAuthoringStore::Field> FieldOf(std::string_view iExpression);
  // Appends text as the inside of a JSON string literal, in the way described above.
  static void AppendEscaped(std::string& ioOut, std::string_view iText);

  enum class Stop { None, TooLarge, NoBudget };
  // Starts with the header line. The answer grows ioHold as it grows.
  MOXAuthoringPrintAnswer(std::string_view iHeader, std::size_t iMaxBytes, MOXAuthoringByteBudget::Hold& ioHold);
  // Appends one value line of a field; false once the answer would pass iMaxBytes or the budget.
  bool Add(std::string_view iExpression, const MOXAuthoringStore::Field& iField, std::string_view iText,
           std::int64_t iNumber);
  Stop Stopped() const noexcept { return mStop; }
  // The whole literal; the answer is empty afterwards.
  std::string Finish();

 private:
  bool Make(std::size_t iMore);

  std::string mOut;
  std::size_t mMaxBytes;
  MOXAuthoringByteBudget::Hold& mHold;
  Stop mStop = Stop::None;
};
