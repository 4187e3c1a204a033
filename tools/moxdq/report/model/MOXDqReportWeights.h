#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MOXDqReport.h"
#include "MOXJsonParseInput.h"

// The weight that a result content records for each check of each element, read as the library
// reads it: members as the library reads them (a name repeated in one object counts where it first
// occurs) and each check as MOXCheckContent says, so that a weight shown is the weight the library sums.
// The checks are kept in content order with what the rebuild reads of them (the element's key, each
// check's key and title), so that the report can tell which content check made each outcome of a
// rebuilt tree (MOXDqReportOrigins); by element id and title they are also there for a caller that
// knows no more.
// The content is parsed and walked once, with the parser the library reads it with, in slices of a
// few members (kSliceBytes of text) copied without their backslashes: a large result costs its text
// and a slice's buffers while it is read, so that the weights can be read while the tree is rebuilt
// beside them (MOXDqReportPipeline) without a second document of the whole content.
class MOXDqReportWeights {
 public:
  // iText: the content as stored or with its backslashes removed (the readers remove every one). A
  // text that is not JSON records nothing. Nothing after the text is read: each slice is a copy.
  explicit MOXDqReportWeights(std::string_view iText);
  static constexpr std::size_t kReadAfterText = MOXJsonParseInput::kPadding;
  // About how much of the text one slice holds: its document and parser stay in the cache.
  static constexpr std::size_t kSliceBytes = std::size_t{256} << 10;

  // An element by its id, for the Take of each of its checks; kNoElement when the content has none.
  static constexpr std::uint32_t kNoElement = static_cast<std::uint32_t>(-1);
  std::uint32_t Element(std::string_view iElementId) const;

  // The next weight recorded for that check of that element (of every path that ends in its id, in
  // content order; the last one again once they run out); nothing when the content records no such
  // check or its "Weight" reads as no number (the library counts it as 0).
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

  // One check of the content, in content order.
  struct Entry {
    std::uint32_t element = 0;  // the id of its element, as Element gives it
    std::uint32_t title = 0;    // as Title gives it; a check without a text title has the empty one
    std::int32_t weight = 0;
    bool hasWeight = false;     // false: no decimal weight (the library counts it as 0)
    bool taken = false;
    bool repeatsKey = false;    // an entry of its element before it has its check key (FirstOfKey)
    bool keyMetAgain = false;   // an entry of its element after it has its check key
  };
  // One member of the content, in content order, whether or not its value holds checks: the rebuild
  // walks every key.
  struct ContentElement {
    std::uint32_t keyStart = 0;  // its key: [keyStart, keyEnd) of KeyBytes()
    std::uint32_t keyEnd = 0;
    std::uint32_t firstEntry = 0;  // its checks: [firstEntry, endEntry) of Entries()
    std::uint32_t endEntry = 0;
  };
  const std::vector<Entry>& Entries() const noexcept { return mEntries; }
  // For an entry that repeats a check key: the first entry of its element with that key.
  std::uint32_t FirstOfKey(std::uint32_t iEntry) const { return mFirstOfKey.at(iEntry); }
  const std::vector<ContentElement>& Elements() const noexcept { return mContentElements; }
  std::string_view KeyOf(const ContentElement& iElement) const noexcept {
    return std::string_view(mKeyBytes).substr(iElement.keyStart, iElement.keyEnd - iElement.keyStart);
  }

 private:
  // The entries by element id, then title, then content order; made when first asked for.
  void IndexById() const;

  MOXDqReportTexts mElements;
  MOXDqReportTexts mTitles;
  std::vector<Entry> mEntries;  // in content order
  std::unordered_map<std::uint32_t, std::uint32_t> mFirstOfKey;  // of the entries that repeat a key (few)
  std::vector<ContentElement> mContentElements;
  std::string mKeyBytes;
  mutable std::vector<std::uint32_t> mById;    // of places in mEntries
  mutable std::vector<std::uint32_t> mStarts;  // element e's places in mById: [mStarts[e], mStarts[e + 1])
};
