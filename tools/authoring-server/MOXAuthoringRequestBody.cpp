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
      : _members(ioMembers), _maxDepth(iMaxDepth) {}

  bool tooDeep = false;
  bool notObject = false;

  bool Key(const char* iText, rapidjson::SizeType iLength, bool) {
    if (_depth != 1) return true;
    _current = nullptr;
    for (auto& [name, member] : _members) {
      if (name == std::string_view(iText, iLength) && member.kind == Kind::Missing) _current = &member;
    }
    return true;
  }
  bool String(const char* iText, rapidjson::SizeType iLength, bool) {
    if (_depth == 0) notObject = true;
    if (_current && _depth == 1) {
      _current->kind = Kind::String;
      _current->text = std::string_view(iText, iLength);
      _current = nullptr;
    } else if (_current && _depth == 2) {
      if (_current->items.size() < MOXAuthoringRequestBody::kMaxListItems) _current->items.emplace_back(iText, iLength);
      else _current->tooLong = true;
    }
    return true;
  }
  // Numbers, true, false, null.
  bool Default() {
    if (_depth == 0) notObject = true;
    Spoil();
    return true;
  }
  bool StartObject() {
    Spoil();
    return Deeper();
  }
  bool StartArray() {
    if (_depth == 0) notObject = true;
    if (_current && _depth == 1) _current->kind = Kind::List;
    else Spoil();
    return Deeper();
  }
  bool EndObject(rapidjson::SizeType) { return Shallower(); }
  bool EndArray(rapidjson::SizeType) { return Shallower(); }

 private:
  // The wanted member being read holds something other than a string or a list of strings.
  void Spoil() {
    if (!_current || _depth == 0) return;
    _current->kind = Kind::Other;
    _current->items.clear();
    _current = nullptr;
  }
  bool Deeper() {
    if (++_depth <= _maxDepth) return true;
    tooDeep = true;
    return false;
  }
  bool Shallower() {
    if (--_depth == 1) _current = nullptr;
    return true;
  }

  std::vector<std::pair<std::string_view, Member>>& _members;
  std::size_t _maxDepth;
  std::size_t _depth = 0;
  Member* _current = nullptr;  // the wanted member whose value is being read
};
}  // namespace

std::optional<std::string> MOXAuthoringRequestBody::Read(std::string& ioBody,
                                                         std::span<const std::string_view> iWanted,
                                                         std::size_t iMaxDepth) {
  _members.clear();
  for (const std::string_view name : iWanted) _members.emplace_back(name, Member{});
  // Reading in place stops at the first NUL; JSON text holds none outside an escape anyway.
  if (std::memchr(ioBody.data(), '\0', ioBody.size()) != nullptr) return "the body is not JSON";
  Collector collector(_members, iMaxDepth);
  rapidjson::InsituStringStream stream(ioBody.data());
  rapidjson::Reader reader;
  // Iterative: depth never costs the worker's stack.
  reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
      stream, collector);
  if (collector.tooDeep) return "the body is nested deeper than " + std::to_string(iMaxDepth) + " levels";
  if (reader.HasParseError()) return "the body is not JSON";
  if (collector.notObject) return "the body is not a JSON object";
  return std::nullopt;
}

const MOXAuthoringRequestBody::Member& MOXAuthoringRequestBody::Find(std::string_view iName) const {
  static const Member kMissing;
  for (const auto& [name, member] : _members) {
    if (name == iName) return member;
  }
  return kMissing;
}
