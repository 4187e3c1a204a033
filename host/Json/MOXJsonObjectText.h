#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "MOXHostExport.h"

// Whether a text loads as one JSON object, decided by the reader the JSON objects load with, and in
// words when it does not: a program checks a text the way every reader of it will read it before it
// hands the text on. The reader is not recursive; it refuses a text nested deeper than kMaxDepth.
class MOXHOST_API MOXJsonObjectText {
 public:
  enum class Verdict { Object, NotJson, TooDeep, NotObject, OutOfMemory };

  struct Check {
    Verdict verdict = Verdict::Object;
    std::string why;  // the reader's words for NotJson, else empty
  };

  // Arrays and objects nest at most this deep (the outermost object is level 1).
  static constexpr std::size_t kMaxDepth = 1024;

  static Check Examine(std::string_view iText);
};
