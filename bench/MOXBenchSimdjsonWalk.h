#pragma once
// The limit for the weight of an element: simdjson's DOM parser, reused, on padded plain text, and the
// walk that the weight operation makes, written directly against the parsed document.
#include <simdjson.h>
#include <string>

class MOXBenchSimdjsonWalk {
 public:
  explicit MOXBenchSimdjsonWalk(const std::string& iPlainContent) : mText(iPlainContent) {}
  // Same meaning as the weight operation's id and exact mode; -1 when the text does not parse.
  int Weight(const std::string& iId, bool iExact);

 private:
  static int SumElement(simdjson::dom::object iElement);

  simdjson::padded_string mText;
  simdjson::dom::parser mParser;
};
