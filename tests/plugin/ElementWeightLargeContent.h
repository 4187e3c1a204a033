#pragma once
// Contents of a chosen size for the weight's large-text tests.
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kElements = 20000;  // each of weight 1, with ids E00000.. that all contain "E"

// A content of exactly iBytes bytes (plain, or as stored with every quote escaped): kElements
// elements, then one element iLastId of weight iLastWeight, the rest a filler text member.
std::string Content(std::size_t iBytes, bool iEscaped, const std::string& iLastId, int iLastWeight) {
  const std::string q = iEscaped ? "\\\"" : "\"";
  std::string elements;
  char id[16];
  for (int i = 0; i < kElements; ++i) {
    std::snprintf(id, sizeof id, "E%05d", i);
    elements += "," + q + id + q + ":{" + q + "physicalid" + q + ":" + q + id + q + "," + q + "G/R" + q + ":{" + q +
                "c" + q + ":{" + q + "Weight" + q + ":" + q + "1" + q + "}}}";
  }
  const std::string last = "," + q + iLastId + q + ":{" + q + "physicalid" + q + ":" + q + iLastId + q + "," + q +
                           "G/R" + q + ":{" + q + "c" + q + ":{" + q + "Weight" + q + ":" + q +
                           std::to_string(iLastWeight) + q + "}}}}";
  const std::string head = "{" + q + "pad" + q + ":" + q;
  const std::size_t fixed = head.size() + q.size() + elements.size() + last.size();
  if (iBytes < fixed) throw std::invalid_argument("content too small for its elements");
  return head + std::string(iBytes - fixed, 'x') + q + elements + last;
}

}  // namespace
