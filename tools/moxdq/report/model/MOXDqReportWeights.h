#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MOXDqReport.h"

// The weight that a result content records for each check of each element, for the checks of a
// rebuilt report tree. Elements are known by the last id of their path, a check by its title; a title
// met twice in one element yields its weights in content order (the last one again once they run out).
// The content is walked once, with the parser the library reads it with, never held as a document:
// a large result costs its text and one padded copy of it.
class MOXDqReportWeights {
 public:
  // iText: the content as the readers parse it (its backslashes removed). A text that is not JSON
  // records nothing.
  explicit MOXDqReportWeights(std::string_view iText);

  // An element by its id, for the Take of each of its checks; kNoElement when the content has none.
  static constexpr std::uint32_t kNoElement = static_cast<std::uint32_t>(-1);
  std::uint32_t Element(std::string_view iElementId) const;

  // The next weight recorded for that check of that element; nothing when the content records no
  // such check or its weight is not a decimal integer held as text (the library counts it as 0).
  std::optional<int> Take(std::uint32_t iElement, std::string_view iTitle);

  // Reads a "Weight" text the way the library does: decimal digits, an optional sign.
  static std::optional<int> DecimalWeight(std::string_view iText);

  struct Entry {
    std::uint32_t element = 0;
    std::uint32_t title = 0;
    std::int32_t weight = 0;
    bool hasWeight = false;
    bool taken = false;
  };

 private:
  MOXDqReportTextIndex mElements;
  MOXDqReportTextIndex mTitles;
  std::vector<Entry> mEntries;  // by element, then title, then content order
  std::vector<std::uint32_t> mStarts;  // element e's entries: [mStarts[e], mStarts[e + 1])
};
