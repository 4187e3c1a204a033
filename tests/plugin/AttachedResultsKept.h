#pragma once
// Contents for the tests of results kept after the call: each weighs its element "E" by a number of
// its own, so that a result that gave back another's content or a piece of the answer shows.
#include <string>
#include <vector>

#include "AttachedResultsFixture.h"

// A content whose element "E" weighs iWeight; escaped, every quote has a backslash before it, as the
// server writes contents. The filler gives contents of different lengths and characters.
inline std::string WeighedContent(int iWeight, bool iEscaped, const std::string& iFiller) {
  const std::string plain = R"({"F":{"physicalid":")" + iFiller + R"("},"T/E":{"physicalid":"E","G/R":{"c":{"Weight":")" +
                            std::to_string(iWeight) + R"("}}}})";
  if (!iEscaped) return plain;
  std::string escaped;
  for (const char c : plain) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

struct Kept {
  std::string name;
  std::string content;
  int weight;  // of "E", exact and not
};

// Plain and escaped contents, multi-byte characters, one of many pages, one that is not JSON.
inline std::vector<Kept> KeptContents() {
  return {
      {"plain", WeighedContent(3, false, "x"), 3},
      {"escaped", WeighedContent(5, true, "y"), 5},
      {"multi-byte", WeighedContent(7, true, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"), 7},
      {"large", WeighedContent(11, true, std::string(300000, 'z')), 11},
      {"not JSON", "not {json", -1},
      {"last", WeighedContent(13, false, "w"), 13},
  };
}

inline std::vector<AttachedRecord> RecordsOf(const std::vector<Kept>& iKept, const std::string& iWeakRef = "profile") {
  std::vector<AttachedRecord> records;
  for (const Kept& kept : iKept) {
    AttachedRecord record;
    record.name = kept.name;
    record.content = kept.content;
    record.weakRef = iWeakRef;
    record.title = "title of " + kept.name;
    records.push_back(record);
  }
  return records;
}

