#include "MOXDqReportWeights.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>

#include "MOXResultContentText.h"

namespace {

namespace Content = MOXResultContentText;

std::string_view LastId(std::string_view iKey) {
  while (!iKey.empty() && iKey.back() == '/') iKey.remove_suffix(1);
  const std::size_t slash = iKey.rfind('/');
  return slash == std::string_view::npos ? iKey : iKey.substr(slash + 1);
}

std::uint32_t Intern(MOXDqReportTextIndex& ioTable, std::string_view iText) {
  if (const auto found = ioTable.find(iText); found != ioTable.end()) return found->second;
  return ioTable.emplace(std::string(iText), static_cast<std::uint32_t>(ioTable.size())).first->second;
}

// Levels of the content: 1 the content object, 2 an element, 3 a ruleset entry, 4 a check.
constexpr int kContent = 1;
constexpr int kElement = 2;
constexpr int kEntry = 3;
constexpr int kCheck = 4;

// Reads the checks as they stream past; anything below an array, or deeper than a check, is ignored.
struct CheckReader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CheckReader> {
  MOXDqReportTextIndex& elements;
  MOXDqReportTextIndex& titles;
  std::vector<MOXDqReportWeights::Entry>& entries;

  int depth = 0;         // open containers
  int blockedAt = 0;     // the depth of the first container that cannot hold checks, 0 for none
  std::string key;       // the last key at the current depth
  std::uint32_t element = 0;
  bool entryIsAttribute = false;
  // A check's first "Title" and first "Weight" count, as the library's lookups find them; one that is
  // not a text counts as none.
  std::string title;
  std::optional<int> weight;
  bool titleSeen = false;
  bool weightSeen = false;

  CheckReader(MOXDqReportTextIndex& ioElements, MOXDqReportTextIndex& ioTitles, std::vector<MOXDqReportWeights::Entry>& oEntries)
      : elements(ioElements), titles(ioTitles), entries(oEntries) {}

  bool Blocked() const { return blockedAt != 0; }

  bool Open(bool iObject) {
    if (!Blocked() && depth == kCheck) Value(std::nullopt);
    ++depth;
    if (Blocked()) return true;
    if (!iObject || depth > kCheck || (depth == kEntry && entryIsAttribute)) {
      blockedAt = depth;
      return true;
    }
    if (depth == kElement) element = Intern(elements, LastId(key));
    if (depth == kCheck) {
      title.clear();
      weight.reset();
      titleSeen = weightSeen = false;
    }
    return true;
  }
  bool Close() {
    if (blockedAt == depth) blockedAt = 0;
    else if (!Blocked() && depth == kCheck) {
      MOXDqReportWeights::Entry& entry = entries.emplace_back();
      entry.element = element;
      entry.title = Intern(titles, title);
      entry.weight = weight.value_or(0);
      entry.hasWeight = weight.has_value();
    }
    --depth;
    return true;
  }

  bool StartObject() { return Open(true); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(false); }
  bool EndArray(rapidjson::SizeType) { return Close(); }
  bool Key(const char* iText, rapidjson::SizeType iLength, bool) {
    if (Blocked()) return true;
    key.assign(iText, iLength);
    if (depth == kElement) entryIsAttribute = Content::IsElementAttribute(key);
    return true;
  }
  // A member value of the current check: a text, or nothing for any other type.
  void Value(std::optional<std::string_view> iText) {
    if (key == Content::kCheckTitle && !titleSeen) {
      titleSeen = true;
      if (iText) title.assign(*iText);
    } else if (key == Content::kCheckWeight && !weightSeen) {
      weightSeen = true;
      if (iText) weight = MOXDqReportWeights::DecimalWeight(*iText);
    }
  }
  bool String(const char* iText, rapidjson::SizeType iLength, bool) {
    if (!Blocked() && depth == kCheck) Value(std::string_view(iText, iLength));
    return true;
  }
  bool Default() {
    if (!Blocked() && depth == kCheck) Value(std::nullopt);
    return true;
  }
};

std::uint32_t TitleOf(const MOXDqReportWeights::Entry& iEntry) { return iEntry.title; }
std::uint32_t TitleOf(std::uint32_t iTitle) { return iTitle; }

}  // namespace

std::optional<int> MOXDqReportWeights::DecimalWeight(std::string_view iText) {
  int value = 0;
  const char* begin = iText.data();
  const char* end = iText.data() + iText.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || begin == end) return std::nullopt;
  return value;
}

MOXDqReportWeights::MOXDqReportWeights(std::string_view iText) {
  CheckReader reader(mElements, mTitles, mEntries);
  rapidjson::MemoryStream stream(iText.data(), iText.size());
  rapidjson::Reader parser;
  const bool parsed = !parser.Parse<rapidjson::kParseIterativeFlag>(stream, reader).IsError();
  // Only a content object records checks; a text the readers refuse records nothing.
  if (!parsed) {
    mElements = {};
    mTitles = {};
    mEntries = {};
    return;
  }
  std::stable_sort(mEntries.begin(), mEntries.end(), [](const Entry& iLeft, const Entry& iRight) {
    return iLeft.element != iRight.element ? iLeft.element < iRight.element : iLeft.title < iRight.title;
  });
  mEntries.shrink_to_fit();
  mStarts.assign(mElements.size() + 1, 0);
  for (const Entry& entry : mEntries) ++mStarts[entry.element + 1];
  for (std::size_t e = 1; e < mStarts.size(); ++e) mStarts[e] += mStarts[e - 1];
}

std::uint32_t MOXDqReportWeights::Element(std::string_view iElementId) const {
  const auto found = mElements.find(iElementId);
  return found == mElements.end() ? kNoElement : found->second;
}

std::optional<int> MOXDqReportWeights::Take(std::uint32_t iElement, std::string_view iTitle) {
  if (iElement == kNoElement) return std::nullopt;
  const auto title = mTitles.find(iTitle);
  if (title == mTitles.end()) return std::nullopt;
  // Among the element's own entries only, which are sorted by title.
  const auto begin = mEntries.begin() + mStarts[iElement];
  const auto end = mEntries.begin() + mStarts[iElement + 1];
  const auto [first, last] = std::equal_range(begin, end, title->second, [](const auto& iLeft, const auto& iRight) {
    return TitleOf(iLeft) < TitleOf(iRight);
  });
  if (first == last) return std::nullopt;
  auto next = std::find_if(first, last, [](const Entry& iEntry) { return !iEntry.taken; });
  if (next == last) next = last - 1;
  next->taken = true;
  return next->hasWeight ? std::optional<int>(next->weight) : std::nullopt;
}
