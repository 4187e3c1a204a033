#include "MOXDqReportWeights.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "MOXCheckContent.h"
#include "MOXFlatNameIndex.h"
#include "MOXJsonDocumentPool.h"
#include "MOXJsonParseInput.h"
#include "MOXJsonParser.h"
#include "MOXResultContentText.h"
#include "MOXSpeedHash.h"

namespace {

namespace Content = MOXResultContentText;
namespace dom = simdjson::dom;

// The names of one object met so far, so that a name met again is passed by: the library counts a
// repeated name where it first occurs. A few are compared in a scan, more go into an index.
class FirstNames {
 public:
  void Start() noexcept {
    mNames.clear();
    mIndexed = false;
  }
  // True the first time the object names iName.
  bool First(std::string_view iName) {
    const auto nameAt = [this](std::uint32_t i) { return mNames[i]; };
    if (!mIndexed) {
      if (std::find(mNames.begin(), mNames.end(), iName) != mNames.end()) return false;
      mNames.push_back(iName);
      if (mNames.size() > kScanLimit) {
        mIndex.Reset(2 * mNames.size());
        for (std::uint32_t i = 0; i < mNames.size(); ++i) mIndex.Insert(mNames[i], i, nameAt);
        mIndexed = true;
      }
      return true;
    }
    if (!mIndex.Insert(iName, static_cast<std::uint32_t>(mNames.size()), nameAt)) return false;
    mNames.push_back(iName);
    return true;
  }

 private:
  static constexpr std::size_t kScanLimit = 8;
  std::vector<std::string_view> mNames;  // views into the parsed document, which outlives the walk
  MOXFlatNameIndex mIndex;
  bool mIndexed = false;
};

// Titles repeat from one element to the next, mostly in the same order, or in one of a few orders
// (elements judged by one ruleset or its neighbour, in turn): the two titles met last at the same place
// of an element are tried first, so that most checks cost a comparison or two, not a lookup.
class TitleTable {
 public:
  explicit TitleTable(MOXDqReportTexts& ioTitles) : mTitles(ioTitles) {}

  void StartElement() noexcept { mPlace = 0; }
  // The number of the next check's title.
  std::uint32_t Next(std::string_view iText) {
    if (mPlace == mRecent.size()) mRecent.push_back({kNone, kNone});
    std::array<std::uint32_t, 2>& recent = mRecent[mPlace++];
    if (recent[0] != kNone && mTitles.Text(recent[0]) == iText) return recent[0];
    if (recent[1] != kNone && mTitles.Text(recent[1]) == iText) {
      std::swap(recent[0], recent[1]);
      return recent[0];
    }
    recent[1] = recent[0];
    recent[0] = mTitles.Intern(iText);
    return recent[0];
  }

 private:
  static constexpr std::uint32_t kNone = MOXDqReportTexts::kAbsent;
  MOXDqReportTexts& mTitles;
  std::vector<std::array<std::uint32_t, 2>> mRecent;  // by place: the last title met there, the one before
  std::size_t mPlace = 0;
};

// The check keys of one element, across its ruleset entries, each with the first entry that has it:
// the rebuild gives a key met again in an element the check it found for that key before.
class CheckKeys {
 public:
  void Start() noexcept {
    mKeys.clear();
    mBits = 0;
    mIndexed = false;
  }
  // The first entry with iKey, entered as iEntry when it is new.
  std::uint32_t FirstWith(std::string_view iKey, std::uint32_t iEntry) {
    const auto keyAt = [this](std::uint32_t i) { return mKeys[i].first; };
    if (mIndexed) {
      const std::uint32_t found = mIndex.Find(iKey, keyAt);
      if (found != MOXFlatNameIndex::kAbsent) return mKeys[found].second;
      mIndex.Insert(iKey, static_cast<std::uint32_t>(mKeys.size()), keyAt);
      mKeys.emplace_back(iKey, iEntry);
      return iEntry;
    }
    // Most keys are new to the element: their bit says so without a comparison.
    const std::uint64_t bit = MOXSpeedHash::LastTwoBytesBit(iKey);
    if ((mBits & bit) != 0)
      for (const auto& [key, entry] : mKeys)
        if (key == iKey) return entry;
    mBits |= bit;
    mKeys.emplace_back(iKey, iEntry);
    // An element of many checks (the filter then passes most keys on to the scan) is indexed. The
    // index is made afresh for such an element only: an element of the usual few dozen never pays
    // for one (an index entry made for every key of every element took a quarter of the pass).
    if (mKeys.size() > kScanLimit) {
      mIndex.Reset(2 * mKeys.size());
      for (std::uint32_t i = 0; i < mKeys.size(); ++i) mIndex.Insert(mKeys[i].first, i, keyAt);
      mIndexed = true;
    }
    return iEntry;
  }

 private:
  static constexpr std::size_t kScanLimit = 32;
  std::vector<std::pair<std::string_view, std::uint32_t>> mKeys;  // views into the parsed document
  std::uint64_t mBits = 0;
  MOXFlatNameIndex mIndex;  // of places in mKeys, once indexed
  bool mIndexed = false;
};

// The members of the content object, in slices of about kSliceBytes of text, each a JSON object of its
// own: a slice's document stays in the cache and is reused for the next, where a document of the whole
// content (about twice its size) would be held while the report's tree is rebuilt beside it. With its
// backslashes removed a content holds no escapes, so a quote always opens or closes a text and
// members part at the commas outside texts one level down; the text is valid exactly when every slice
// is, no slice is empty beside another, and only white space lies around the object.
class ContentSlices {
 public:
  static constexpr std::size_t kSliceBytes = MOXDqReportWeights::kSliceBytes;

  explicit ContentSlices(std::string_view iText) : mText(iText) {}

  // false when the text is no object at all (a slice may still fail to parse).
  bool Open() {
    mAt = SkipSpace(0);
    if (mAt == mText.size() || mText[mAt] != '{') return false;
    ++mAt;
    return true;
  }
  // The next slice as a padded JSON object, or nothing once the content object is closed; oBroken
  // when the text ends inside it or goes on after it.
  std::optional<std::string_view> Next(bool& oBroken) {
    oBroken = false;
    if (mDone) return std::nullopt;
    const std::size_t start = mAt;
    bool closed = false;
    const std::size_t end = Cut(closed);
    if (end == std::string_view::npos || (closed && SkipSpace(mAt) != mText.size())) {
      oBroken = true;
      return std::nullopt;
    }
    mDone = closed;
    mSlice.resize(end - start + 2 + MOXDqReportWeights::kReadAfterText + 16);
    mSlice[0] = '{';
    std::size_t size = 1 + MOXJsonParseInput::CopyWithoutBytes(mSlice.data() + 1, mText.substr(start, end - start), Content::kRemovedByte);
    // A slice of white space alone is the empty object when it is the only one; beside others it
    // stands for an empty member, which the text may not have.
    if (std::string_view(mSlice.data(), size).find_first_not_of(" \t\r\n", 1) == std::string_view::npos &&
        (mSlices > 0 || !closed)) {
      oBroken = true;
      return std::nullopt;
    }
    ++mSlices;
    mSlice[size++] = '}';
    std::fill_n(mSlice.data() + size, MOXDqReportWeights::kReadAfterText, '\0');
    return std::string_view(mSlice.data(), size);
  }

 private:
  std::size_t SkipSpace(std::size_t iFrom) const noexcept {
    while (iFrom < mText.size() && IsSpaceOrRemoved(mText[iFrom])) ++iFrom;
    return iFrom;
  }
  static bool IsSpaceOrRemoved(char iByte) noexcept {
    return iByte == ' ' || iByte == '\t' || iByte == '\n' || iByte == '\r' || iByte == Content::kRemovedByte;
  }
  // From mAt, past members of about kSliceBytes: the end of the slice's text (a comma one level down
  // or the content object's closing brace, mAt past it), npos when the text ends first.
  std::size_t Cut(bool& oClosed) {
    const char* const begin = mText.data();
    const char* const end = begin + mText.size();
    const char* const wanted = begin + std::min(mText.size(), mAt + kSliceBytes);
    int depth = 1;
    for (const char* at = begin + mAt; at < end; ++at) {
      switch (*at) {
        case '"':
          at = static_cast<const char*>(std::memchr(at + 1, '"', static_cast<std::size_t>(end - at - 1)));
          if (at == nullptr) return std::string_view::npos;
          break;
        case '{':
        case '[':
          ++depth;
          break;
        case '}':
        case ']':
          if (--depth == 0) {
            // Only a brace closes the content object; a slice ends at it, so no parse would see a bracket.
            if (*at != '}') return std::string_view::npos;
            oClosed = true;
            mAt = static_cast<std::size_t>(at - begin) + 1;
            return static_cast<std::size_t>(at - begin);
          }
          break;
        case ',':
          if (depth == 1 && at >= wanted) {
            mAt = static_cast<std::size_t>(at - begin) + 1;
            return static_cast<std::size_t>(at - begin);
          }
          break;
        default:
          break;
      }
    }
    return std::string_view::npos;
  }

  std::string_view mText;
  std::size_t mAt = 0;
  bool mDone = false;
  std::size_t mSlices = 0;
  std::string mSlice;
};

// The content's element keys met so far, each once: the library counts a repeated one where it first
// occurs. Kept by their place among the elements read, whose keys the weights keep (a slice's
// document is gone when the next one is read).
class ElementKeys {
 public:
  ElementKeys(const std::vector<MOXDqReportWeights::ContentElement>& iElements, const std::string& iKeyBytes)
      : mElements(iElements), mKeyBytes(iKeyBytes) {}
  // True the first time iKey is met; the caller then reads it as the next element.
  bool First(std::string_view iKey) {
    const auto keyAt = [this](std::uint32_t i) {
      const MOXDqReportWeights::ContentElement& element = mElements[i];
      return std::string_view(mKeyBytes).substr(element.keyStart, element.keyEnd - element.keyStart);
    };
    return mIndex.Insert(iKey, static_cast<std::uint32_t>(mElements.size()), keyAt);
  }

 private:
  const std::vector<MOXDqReportWeights::ContentElement>& mElements;
  const std::string& mKeyBytes;
  MOXFlatNameIndex mIndex;
};

// Walks the content with the parser the library reads it with (its DOM parser, which picks its
// vector code at run time where the streaming one is held to the build's generic x86-64: the walk
// took about 0.5 s at 100,000 elements, three times the DOM parse), slice by slice (ContentSlices),
// so that both accept the same texts and read their numbers alike. Only objects hold checks: the content object, its elements,
// their ruleset entries (not the element's own attributes) and the checks in them; any other value
// is passed by. As in the library's walk, a member named again in the same object is passed by. A
// check is read as MOXCheckContent says.
class CheckWalk {
 public:
  CheckWalk(MOXDqReportTexts& ioElements, MOXDqReportTexts& ioTitles, std::vector<MOXDqReportWeights::Entry>& oEntries,
            std::unordered_map<std::uint32_t, std::uint32_t>& oFirstOfKey,
            std::vector<MOXDqReportWeights::ContentElement>& oContentElements, std::string& oKeyBytes)
      : mElements(ioElements),
        mTitles(ioTitles),
        mEntries(oEntries),
        mFirstOfKey(oFirstOfKey),
        mContentElements(oContentElements),
        mKeyBytes(oKeyBytes),
        mKeys(oContentElements, oKeyBytes) {}

  // false when the text is not a JSON object as the library reads one.
  bool Content(std::string_view iText) {
    ContentSlices slices(iText);
    if (!slices.Open()) return false;
    // Room for the checks of a content of checks as large as usual (what is not used is never touched).
    mEntries.reserve(iText.size() / kTypicalCheckBytes);
    std::shared_ptr<dom::document> document;
    bool broken = false;
    while (const std::optional<std::string_view> slice = slices.Next(broken)) {
      if (!document || document->capacity() < slice->size()) document = MOXJsonDocumentPool::Instance().Acquire(slice->size());
      dom::element root;
      dom::object members;
      if (MOXJsonParser::ParseInto(*document, slice->data(), slice->size(), true).get(root) || root.get_object().get(members))
        return false;
      for (const auto [key, element] : members)
        if (mKeys.First(key)) Element(key, element);
    }
    return !broken;
  }

 private:
  static constexpr std::size_t kTypicalCheckBytes = 64;

  void Element(std::string_view iKey, dom::element iValue) {
    MOXDqReportWeights::ContentElement& read = mContentElements.emplace_back();
    read.keyStart = static_cast<std::uint32_t>(mKeyBytes.size());
    mKeyBytes.append(iKey);
    read.keyEnd = static_cast<std::uint32_t>(mKeyBytes.size());
    read.firstEntry = read.endEntry = static_cast<std::uint32_t>(mEntries.size());
    dom::object element;
    if (iValue.get_object().get(element)) return;
    const std::uint32_t id = mElements.Intern(MOXDqReportWeights::ElementIdOf(iKey));
    mTitles.StartElement();
    mEntryNames.Start();
    mCheckKeys.Start();
    // ("fn" names no ruleset: no check under it is matched or counted.)
    for (const auto [key, entry] : element)
      if (!Content::IsElementAttribute(key) && mEntryNames.First(key)) Entry(id, entry);
    mContentElements.back().endEntry = static_cast<std::uint32_t>(mEntries.size());
  }
  void Entry(std::uint32_t iElement, dom::element iValue) {
    dom::object entry;
    if (iValue.get_object().get(entry)) return;
    mCheckNames.Start();
    for (const auto [key, check] : entry)
      if (mCheckNames.First(key)) Check(iElement, key, check);
  }
  // A check that is not an object is read as one without members, as the rebuild reads it.
  void Check(std::uint32_t iElement, std::string_view iKey, dom::element iValue) {
    std::optional<std::uint32_t> title;
    std::optional<int> weight;
    dom::object check;
    if (!iValue.get_object().get(check)) {
      bool titleSeen = false;
      bool weightSeen = false;
      for (const auto [key, value] : check) {
        const bool isTitle = !titleSeen && key == Content::kCheckTitle;
        const bool isWeight = !weightSeen && key == Content::kCheckWeight;
        if (!isTitle && !isWeight) continue;
        std::string_view text;
        const bool isText = !value.get_string().get(text);
        if (isTitle) {
          titleSeen = true;
          if (isText) title = mTitles.Next(text);
        } else {
          weightSeen = true;
          int read = 0;
          if (isText && MOXCheckContent::ReadWeight(text, read)) weight = read;
        }
      }
    }
    const auto place = static_cast<std::uint32_t>(mEntries.size());
    MOXDqReportWeights::Entry& entry = mEntries.emplace_back();
    entry.element = iElement;
    entry.title = title ? *title : mTitles.Next(std::string_view());
    entry.weight = weight.value_or(0);
    entry.hasWeight = weight.has_value();
    if (const std::uint32_t first = mCheckKeys.FirstWith(iKey, place); first != place) {
      entry.repeatsKey = true;
      mEntries[first].keyMetAgain = true;
      mFirstOfKey.emplace(place, first);
    }
  }

  MOXDqReportTexts& mElements;
  TitleTable mTitles;
  std::vector<MOXDqReportWeights::Entry>& mEntries;
  std::unordered_map<std::uint32_t, std::uint32_t>& mFirstOfKey;
  std::vector<MOXDqReportWeights::ContentElement>& mContentElements;
  std::string& mKeyBytes;
  CheckKeys mCheckKeys;    // of the element being read
  ElementKeys mKeys;       // of the content
  FirstNames mEntryNames;  // of the element being read
  FirstNames mCheckNames;  // of the entry being read
};

}  // namespace

std::string_view MOXDqReportWeights::ElementIdOf(std::string_view iKey) {
  while (!iKey.empty() && iKey.back() == '/') iKey.remove_suffix(1);
  const std::size_t slash = iKey.rfind('/');
  return slash == std::string_view::npos ? iKey : iKey.substr(slash + 1);
}

MOXDqReportWeights::MOXDqReportWeights(std::string_view iText) {
  // Only a content object records checks; a text the readers refuse records nothing.
  if (!CheckWalk(mElements, mTitles, mEntries, mFirstOfKey, mContentElements, mKeyBytes)
           .Content(iText)) {
    mElements = {};
    mTitles = {};
    mEntries = {};
    mFirstOfKey = {};
    mContentElements = {};
    mKeyBytes = {};
  }
}

void MOXDqReportWeights::IndexById() const {
  if (!mStarts.empty()) return;
  mById.resize(mEntries.size());
  for (std::uint32_t i = 0; i < mById.size(); ++i) mById[i] = i;
  std::stable_sort(mById.begin(), mById.end(), [this](std::uint32_t iLeft, std::uint32_t iRight) {
    const Entry& left = mEntries[iLeft];
    const Entry& right = mEntries[iRight];
    return left.element != right.element ? left.element < right.element : left.title < right.title;
  });
  mStarts.assign(mElements.Size() + 1, 0);
  for (const Entry& entry : mEntries) ++mStarts[entry.element + 1];
  for (std::size_t e = 1; e < mStarts.size(); ++e) mStarts[e] += mStarts[e - 1];
}

std::uint32_t MOXDqReportWeights::Element(std::string_view iElementId) const {
  const std::uint32_t found = mElements.Find(iElementId);
  return found == MOXDqReportTexts::kAbsent ? kNoElement : found;
}

int MOXDqReportWeights::Sum(std::uint32_t iElement) const {
  if (iElement == kNoElement) return 0;
  // Wrapping as the library's 32-bit sum does.
  IndexById();
  std::uint32_t sum = 0;
  for (std::uint32_t i = mStarts[iElement]; i < mStarts[iElement + 1]; ++i)
    if (const Entry& entry = mEntries[mById[i]]; entry.hasWeight) sum += static_cast<std::uint32_t>(entry.weight);
  return static_cast<int>(sum);
}

std::optional<int> MOXDqReportWeights::Take(std::uint32_t iElement, std::uint32_t iTitle) {
  if (iElement == kNoElement || iTitle == kNoTitle) return std::nullopt;
  IndexById();
  // Among the element's own entries only, which are sorted by title.
  const auto begin = mById.begin() + mStarts[iElement];
  const auto end = mById.begin() + mStarts[iElement + 1];
  const auto titleOf = [this](std::uint32_t iPlace) { return mEntries[iPlace].title; };
  const auto first = std::partition_point(begin, end, [&](std::uint32_t iPlace) { return titleOf(iPlace) < iTitle; });
  const auto last = std::partition_point(first, end, [&](std::uint32_t iPlace) { return titleOf(iPlace) == iTitle; });
  if (first == last) return std::nullopt;
  auto next = std::find_if(first, last, [this](std::uint32_t iPlace) { return !mEntries[iPlace].taken; });
  if (next == last) next = last - 1;
  Entry& entry = mEntries[*next];
  entry.taken = true;
  return entry.hasWeight ? std::optional<int>(entry.weight) : std::nullopt;
}
