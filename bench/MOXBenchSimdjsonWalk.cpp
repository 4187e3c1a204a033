/*
 * Parses the stored text afresh on each call and adds up the check weights of the matching
 * elements, descending from element to entry to check. Values of an unexpected type are passed
 * over, so only a failed parse or a root that is no object gives -1; no match gives 0.
 */
#include "MOXBenchSimdjsonWalk.h"

#include <charconv>
#include <string_view>

#include "MOXResultContentText.h"

namespace Content = MOXResultContentText;

int MOXBenchSimdjsonWalk::Weight(const std::string& iId, bool iExact) {
  simdjson::dom::object content;
  // The parsed objects point into mParser's memory and are valid until its next parse.
  if (mParser.parse(mText).get_object().get(content)) return -1;
  int weight = 0;
  for (const auto [key, value] : content) {
    simdjson::dom::object element;
    if (value.get_object().get(element)) continue;
    // Exact mode compares the physical id and stops at the first match; the other mode sums every
    // element whose key contains iId.
    if (iExact) {
      std::string_view physicalId;
      if (element[Content::kPhysicalId].get_string().get(physicalId)) physicalId = {};
      if (physicalId == iId) {
        weight += SumElement(element);
        break;
      }
    } else if (key.find(iId) != std::string_view::npos) {
      weight += SumElement(element);
    }
  }
  return weight;
}

int MOXBenchSimdjsonWalk::SumElement(simdjson::dom::object iElement) {
  int sum = 0;
  for (const auto [name, value] : iElement) {
    if (Content::IsElementAttribute(name)) continue;
    simdjson::dom::object entry;
    if (value.get_object().get(entry)) continue;
    for (const auto [checkKey, checkValue] : entry) {
      simdjson::dom::object check;
      std::string_view text;
      if (checkValue.get_object().get(check) || check[Content::kCheckWeight].get_string().get(text)) continue;
      int number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      // The whole text must be a number: "12" adds 12, while "12a" adds nothing.
      if (error == std::errc() && end == text.data() + text.size()) sum += number;
    }
  }
  return sum;
}
