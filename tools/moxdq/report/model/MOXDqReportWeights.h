#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReport.h"
#include "MOXJsonParseInput.h"

// The weight that a result content records for each check of each element, for the checks of a
// rebuilt report tree. Elements are known by the last id of their path, a check by its title; a title
// met twice in one element yields its weights in content order (the last one again once they run out).
// Members are read as the library reads them (a name repeated in one object counts where it first
// occurs) and each check as MOXCheckContent says, so that a weight shown is the weight the library sums.
// The content is parsed and walked once, with the parser and the buffers the library reads it with;
// the document goes back to the host before the constructor returns (a large result costs its text,
// one padded copy and the document while it is read: less than a rebuilt tree holds; the host keeps
// those buffers for the rebuild that follows, under its rule for memory kept between calls).
class MOXDqReportWeights {
 public:
  // iText: the content as the readers parse it (its backslashes removed). A text that is not JSON
  // records nothing. iReadableAfter: how many bytes after the text may be read (none is changed);
  // with the parser's padding there, the text is parsed where it lies instead of copied (of a large
  // content, a copy the host would then keep for its next load).
  explicit MOXDqReportWeights(std::string_view iText, std::size_t iReadableAfter = 0);
  static constexpr std::size_t kReadAfterText = MOXJsonParseInput::kPadding;

  // An element by its id, for the Take of each of its checks; kNoElement when the content has none.
  static constexpr std::uint32_t kNoElement = static_cast<std::uint32_t>(-1);
  std::uint32_t Element(std::string_view iElementId) const;

  // The next weight recorded for that check of that element; nothing when the content records no
  // such check or its "Weight" reads as no number (the library counts it as 0).
  std::optional<int> Take(std::uint32_t iElement, std::string_view iTitle) { return Take(iElement, Title(iTitle)); }
  // The same for a title numbered by Title, for a caller that meets the same titles again.
  std::optional<int> Take(std::uint32_t iElement, std::uint32_t iTitle);
  // A title's number, kNoTitle when no check of the content has it.
  static constexpr std::uint32_t kNoTitle = MOXDqReportTexts::kAbsent;
  std::uint32_t Title(std::string_view iTitle) const noexcept { return mTitles.Find(iTitle); }

  // The sum of the weights of every check recorded for the element (of every path that ends in its
  // id), wrapping as the library's 32-bit sum does; 0 for kNoElement.
  int Sum(std::uint32_t iElement) const;

  // The id an element of the content is known by: the last id of its key, a path of ids.
  static std::string_view ElementIdOf(std::string_view iKey);

  struct Entry {
    std::uint32_t element = 0;
    std::uint32_t title = 0;
    std::int32_t weight = 0;
    bool hasWeight = false;
    bool taken = false;
  };

 private:
  MOXDqReportTexts mElements;
  MOXDqReportTexts mTitles;
  std::vector<Entry> mEntries;  // by element, then title, then content order
  std::vector<std::uint32_t> mStarts;  // element e's entries: [mStarts[e], mStarts[e + 1])
};
