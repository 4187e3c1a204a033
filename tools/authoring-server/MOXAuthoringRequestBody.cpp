#include "MOXAuthoringRequestBody.h"

#include <rapidjson/reader.h>

#include <cstring>

namespace {
using Kind = MOXAuthoringRequestBody::Kind;
using Member = MOXAuthoringRequestBody::Member;

// Events of the reader: keeps the wanted top-level members, counts the depth, stops past the limit.
class Collector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Collector> {
 public:
  Collector(std::vector<std::pair<std::string_view, Member>>& ioMembers, std::size_t iMaxDepth)
      : mMembers(ioMembers), mMaxDepth(iMaxDepth) {}

  bool tooDeep = false;
  bool notObject = false;

  bool Key(const char* iText, rapidjson::SizeType iLength, bool) {
    // Keys of nested objects are skipped, so an inner member cannot pass for a top-level one of
    // the same name.
    if (mDepth != 1) return true;
    mCurrent = nullptr;
    for (auto& [name, member] : mMembers) {
      // A slot that already has a kind is left alone: {"a":null,"a":"x"} leaves "a" as Other.
      if (name == std::string_view(iText, iLength) && member.kind == Kind::Missing) mCurrent = &member;
    }
    return true;
  }
  bool String(const char* iText, rapidjson::SizeType iLength, bool) {
    if (mDepth == 0) notObject = true;
    if (mCurrent && mDepth == 1) {
      mCurrent->kind = Kind::String;
      mCurrent->text = std::string_view(iText, iLength);
      mCurrent = nullptr;
    } else if (mCurrent && mDepth == 2) {
      // Item 1025 and later ones are dropped and only flagged, so a huge list cannot grow the
      // vector.
      if (mCurrent->items.size() < MOXAuthoringRequestBody::kMaxListItems) mCurrent->items.emplace_back(iText, iLength);
      else mCurrent->tooLong = true;
    }
    return true;
  }
  // Numbers, true, false, null.
  bool Default() {
    if (mDepth == 0) notObject = true;
    Spoil();
    return true;
  }
  bool StartObject() {
    Spoil();
    return Deeper();
  }
  bool StartArray() {
    if (mDepth == 0) notObject = true;
    // mCurrent stays set here so that the strings at depth 2 land in this list. An array inside
    // the list spoils it instead.
    if (mCurrent && mDepth == 1) mCurrent->kind = Kind::List;
    else Spoil();
    return Deeper();
  }
  bool EndObject(rapidjson::SizeType) { return Shallower(); }
  bool EndArray(rapidjson::SizeType) { return Shallower(); }

 private:
  // The wanted member being read holds something other than a string or a list of strings.
  void Spoil() {
    // Clearing mCurrent also makes the rest of the value ignored: ["a",1,"b"] ends as Other with
    // no items.
    if (!mCurrent || mDepth == 0) return;
    mCurrent->kind = Kind::Other;
    mCurrent->items.clear();
    mCurrent = nullptr;
  }
  bool Deeper() {
    // With a limit of 2, {"a":["x"]} passes and {"a":[["x"]]} stops at its third level. Returning
    // false ends the parse.
    if (++mDepth <= mMaxDepth) return true;
    tooDeep = true;
    return false;
  }
  bool Shallower() {
    // Back among the root's members, the list is complete.
    if (--mDepth == 1) mCurrent = nullptr;
    return true;
  }

  std::vector<std::pair<std::string_view, Member>>& mMembers;
  std::size_t mMaxDepth;
  std::size_t mDepth = 0;
  Member* mCurrent = nullptr;  // the wanted member whose value is being read
};
}  // namespace

std::optional<std::string> MOXAuthoringRequestBody::Read(std::string& ioBody,
                                                         std::span<const std::string_view> iWanted,
                                                         std::size_t iMaxDepth) {
  mMembers.clear();
  for (const std::string_view name : iWanted) mMembers.emplace_back(name, Member{});
  // Reading in place stops at the first NUL; JSON text holds none outside an escape anyway.
  if (std::memchr(ioBody.data(), '\0', ioBody.size()) != nullptr) return "the body is not JSON";
  Collector collector(mMembers, iMaxDepth);
  // The encoding check takes a multi-byte sequence's continuation bytes (three at most) without
  // looking for the end: one cut short by the end of the body would be read on past it. NULs after
  // the text stop it there (a NUL is no continuation byte), and the body keeps its length.
  const std::size_t length = ioBody.size();
  ioBody.append(kReadPaddingBytes, '\0');
  rapidjson::InsituStringStream stream(ioBody.data());
  rapidjson::Reader reader;
  // Iterative: depth never costs the event loop's stack.
  reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
      stream, collector);
  ioBody.resize(length);  // shrinking keeps the buffer, and the members' views into it
  if (collector.tooDeep) return "the body is nested deeper than " + std::to_string(iMaxDepth) + " levels";
  if (reader.HasParseError()) return "the body is not JSON";
  if (collector.notObject) return "the body is not a JSON object";
  return std::nullopt;
}

// An absent member and a name that was not asked for both come back as Missing. The reference
// holds until the next Read.
const MOXAuthoringRequestBody::Member& MOXAuthoringRequestBody::Find(std::string_view iName) const {
  static const Member kMissing;
  for (const auto& [name, member] : mMembers) {
    if (name == iName) return member;
  }
  return kMissing;
}
