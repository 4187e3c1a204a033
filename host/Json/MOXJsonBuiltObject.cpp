#include "MOXJsonBuiltObject.h"

#include "MOXJsonTextWriter.h"

namespace {
// Objects up to this many members are searched by a scan; larger ones get a hash index.
constexpr std::size_t kScanLimit = 8;
const std::vector<std::string> kNoStrings;
}  // namespace

// The pointer is good only until the next Append, which may move the vector. The index holds
// positions instead, and these stay valid because members are only ever added at the end.
const MOXJsonBuiltObject::Member* MOXJsonBuiltObject::Find(std::string_view iName) const {
  if (mIndexed) {
    const std::uint32_t at = mNames.Find(iName, [this](std::uint32_t i) { return std::string_view(mMembers[i].name); });
    return at == MOXFlatNameIndex::kAbsent ? nullptr : &mMembers[at];
  }
  for (const Member& member : mMembers) {
    if (member.name == iName) return &member;
  }
  return nullptr;
}

void MOXJsonBuiltObject::Append(Member&& iMember) {
  // Room for as many members as a scan serves at once, instead of a move of them all at each doubling.
  if (mMembers.empty()) mMembers.reserve(kScanLimit);
  mMembers.push_back(std::move(iMember));
  const auto nameAt = [this](std::uint32_t i) { return std::string_view(mMembers[i].name); };
  if (mIndexed) {
    mNames.Insert(mMembers.back().name, static_cast<std::uint32_t>(mMembers.size() - 1), nameAt);
  } else if (mMembers.size() > kScanLimit) {
    mNames.Reserve(mMembers.size());
    for (std::size_t i = 0; i < mMembers.size(); ++i) mNames.Insert(mMembers[i].name, static_cast<std::uint32_t>(i), nameAt);
    mIndexed = true;
  }
}

MOXJsonBuiltObject::Member& MOXJsonBuiltObject::Put(std::string_view iName, Kind iKind) {
  Member* member = const_cast<Member*>(Find(iName));
  if (!member) {
    Append(Member{std::string(iName), iKind, {}, {}});
    member = &mMembers.back();
  }
  member->kind = iKind;
  member->text.clear();
  member->strings.reset();
  return *member;
}

bool MOXJsonBuiltObject::LoadObject(const Member& iMember, MOXOmxJsonObject& oObject) {
  // The first character tells an object from other JSON text without a parse, so Raw text must not
  // begin with white space.
  if (iMember.kind != Kind::Raw || iMember.text.empty() || iMember.text.front() != '{') return false;
  return MOXSucceeded(oObject.LoadFromString(MOXOmxUTF8String(std::string_view(iMember.text))));
}

MOXResult MOXJsonBuiltObject::GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const {
  const Member* member = Find(iName);
  // Loaded aside, so that oObject keeps its value on failure.
  MOXOmxJsonObject nested;
  if (!member || !LoadObject(*member, nested)) return MOX_E_FAIL;
  oObject = std::move(nested);
  return MOX_S_OK;
}

MOXResult MOXJsonBuiltObject::GetString(std::string_view iName, MOXUnicodeString& oText) const {
  const Member* member = Find(iName);
  if (!member || member->kind != Kind::String) return MOX_E_FAIL;
  oText.BuildFromUTF8(member->text.data(), member->text.size());
  return MOX_S_OK;
}

MOXResult MOXJsonBuiltObject::GetBoolean(std::string_view iName, bool& oValue) const {
  const Member* member = Find(iName);
  if (!member || member->kind != Kind::Raw || (member->text != "true" && member->text != "false")) return MOX_E_FAIL;
  oValue = member->text == "true";
  return MOX_S_OK;
}

void MOXJsonBuiltObject::ListNames(MOXOmxOSet& oNames) const {
  oNames.Reserve(mMembers.size());
  for (const Member& member : mMembers) oNames.AppendUnique(member.name);
}

void MOXJsonBuiltObject::VisitMembers(MOXOmxJsonObject::MemberVisit iVisit, void* iContext) const {
  // Loaded anew for each member that is an object: a visitor may use the pointer only during its
  // call.
  MOXOmxJsonObject value;
  for (const Member& member : mMembers) {
    if (!iVisit(iContext, member.name, LoadObject(member, value) ? &value : nullptr)) break;
  }
}

void MOXJsonBuiltObject::Write(MOXJsonTextWriter& ioWriter) const {
  // The text's size without escapes, a quarter more for them (a content's quotes) and the room of
  // one slice of a string being escaped.
  std::size_t bytes = 2;
  for (const Member& member : mMembers) {
    bytes += member.name.size() + member.text.size() + 6;
    if (member.strings)
      for (const std::string& text : *member.strings) bytes += text.size() + 3;
  }
  ioWriter.Reserve(bytes + bytes / 4 + MOXJsonTextBuffer::RoomFor(MOXJsonTextBuffer::kSlice));
  ioWriter.StartObject();
  for (const Member& member : mMembers) {
    ioWriter.Key(member.name);
    switch (member.kind) {
      case Kind::String: ioWriter.String(member.text); break;
      case Kind::Array: ioWriter.WriteStrings(member.strings ? *member.strings : kNoStrings); break;
      case Kind::Raw: ioWriter.Raw(member.text); break;
    }
  }
  ioWriter.EndObject();
}
