#pragma once
// "print" answers laid out as the authoring service lays them out, for tests whose server answers
// by hand: the select expressions are the tests' own copy (MOXTestPrintSelects).
#include <string>
#include <vector>

#include "MOXTestPrintSelects.h"

inline const std::vector<std::string>& AttachedSelects() { return MOXTestPrintSelects(); }

// One result as the server lists it.
struct AttachedRecord {
  std::string name = "n";
  std::string revision = "A";
  std::string modified = "12/22/2026 1:05:09 PM";
  std::string owner = "jdoe";
  std::string content = "{}";
  std::string weakRef = "profile";
  std::string title = "title";
};

// A value line: four blanks, the expression of the group (1 to 8), " = ", the value.
inline std::string ValueLine(int iGroup, const std::string& iValue) {
  return "    " + AttachedSelects()[static_cast<std::size_t>(iGroup - 1)] + " = " + iValue;
}

// The answer text: a header piece, then each line after a backslash-n.
inline std::string AnswerOfLines(const std::vector<std::string>& iLines, const std::string& iHeader = "\"PLMCoreReference REF") {
  std::string answer = iHeader;
  for (const std::string& line : iLines) answer += "\\n" + line;
  return answer;
}

// The lines the server writes for these results, the closing quote after the last title.
inline std::vector<std::string> LinesOf(const std::vector<AttachedRecord>& iRecords) {
  std::vector<std::string> lines;
  const auto block = [&](int iGroup, std::string AttachedRecord::*iField) {
    for (const AttachedRecord& record : iRecords) lines.push_back(ValueLine(iGroup, record.*iField));
  };
  block(1, &AttachedRecord::name);
  block(2, &AttachedRecord::revision);
  for (std::size_t i = 0; i < iRecords.size(); ++i) lines.push_back(ValueLine(3, "PID" + std::to_string(i + 1)));
  block(4, &AttachedRecord::modified);
  block(5, &AttachedRecord::owner);
  block(6, &AttachedRecord::content);
  block(7, &AttachedRecord::weakRef);
  block(8, &AttachedRecord::title);
  if (!lines.empty()) lines.back() += "\"";
  return lines;
}

// The answer for these results attached to iReference.
inline std::string AnswerOf(const std::vector<AttachedRecord>& iRecords, const std::string& iReference = "REF") {
  return AnswerOfLines(LinesOf(iRecords), "\"PLMCoreReference " + iReference);
}
