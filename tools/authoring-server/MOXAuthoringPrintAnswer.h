#pragma once
// The answer to "print" (laid out as MOXPrintAnswerLayout says): one JSON string literal whose text is
// a header line, then, for each select expression in the order asked, one line per result. Lines are
// joined by a line feed, which the literal writes as backslash and n.
//
// Readers split the literal's raw text at every backslash-n without decoding it. A line feed or a
// backslash inside a value is therefore written as \u000a or \u005c, so that the only backslash-n
// of the text are the separators; a JSON decoder still gets every value back exactly.
#include <string>
#include <string_view>
#include <vector>

#include "MOXAuthoringResultRecord.h"

class MOXAuthoringPrintAnswer {
 public:
  // The relation whose connections the select expressions read.
  static const std::string& Relation();
  static bool IsKnownSelect(std::string_view iExpression);
  // Expressions must be known ones (IsKnownSelect).
  static std::string Build(std::string_view iHeader, const std::vector<std::string>& iSelects,
                           const std::vector<MOXAuthoringResultRecord>& iResults);
  // Appends text as the inside of a JSON string literal, in the way described above.
  static void AppendEscaped(std::string& ioOut, std::string_view iText);
};
