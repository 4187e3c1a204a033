#include "MOXPLMSessionLoader.h"
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <unordered_set>

namespace {

using JsonValue = rapidjson::Value;

struct SessionError {
  std::string pointer;
  std::string what;
};

// Walks a parsed session, keeping the JSON pointer of the value being read for messages.
class SessionReader {
 public:
  explicit SessionReader(MOXPLMSession& ioSession) : mSession(ioSession) {}

  void Read(const JsonValue& iRoot) {
    RequireObject(iRoot, {"version", "references", "profiles"});
    if (const JsonValue* version = Member(iRoot, "version")) {
      Enter("version");
      // IsInt comes first because GetInt may only be called on an integer. A file without a
      // version is accepted.
      if (!version->IsInt() || version->GetInt() != 1) Fail("the only known version is 1");
      Leave();
    }
    const JsonValue* references = Member(iRoot, "references");
    const JsonValue* profiles = Member(iRoot, "profiles");
    // References first, so that instances may name a reference defined later in the file.
    if (references) ForEach("references", *references, [this](const JsonValue& r) { ReadReference(r); });
    // Instances go in before profiles, so a profile that reuses an instance's physical id is
    // caught by Holds.
    if (references) ReadInstances(*references);
    if (profiles) ForEach("profiles", *profiles, [this](const JsonValue& p) { ReadProfile(p); });
  }

 private:
  // Never returns, so the code after a check can rely on what was checked. The pointer is taken
  // before the throw, while mPath still names the value.
  [[noreturn]] void Fail(const std::string& iWhat) const { throw SessionError{Pointer(), iWhat}; }

  std::string Pointer() const {
    if (mPath.empty()) return "/";
    std::string pointer;
    for (const std::string& part : mPath) pointer += "/" + part;
    return pointer;
  }
  void Enter(std::string iPart) { mPath.push_back(std::move(iPart)); }
  void Leave() { mPath.pop_back(); }

  // Needs an object, so callers check the type first. Of members with equal names FindMember gives
  // the first, which is why RequireObject refuses repeats.
  static const JsonValue* Member(const JsonValue& iObject, const char* iName) {
    const auto found = iObject.FindMember(iName);
    return found == iObject.MemberEnd() ? nullptr : &found->value;
  }

  // An object whose members all have known names, each at most once.
  void RequireObject(const JsonValue& iValue, std::initializer_list<const char*> iKnown) const {
    if (!iValue.IsObject()) Fail("expected an object");
    std::unordered_set<std::string_view> seen;
    for (const auto& member : iValue.GetObject()) {
      // The explicit length keeps a name with an escaped zero character whole, so it cannot pass
      // for a shorter known name.
      const std::string_view name(member.name.GetString(), member.name.GetStringLength());
      bool known = false;
      for (const char* candidate : iKnown) known = known || name == candidate;
      if (!known) {
        std::string expected;
        for (const char* candidate : iKnown) expected += std::string(expected.empty() ? "" : ", ") + '"' + candidate + '"';
        Fail("unknown member \"" + std::string(name) + "\" (expected " + expected + ")");
      }
      if (!seen.insert(name).second) Fail("member \"" + std::string(name) + "\" appears twice");
    }
  }

  template <class F>
  void ForEach(const char* iName, const JsonValue& iArray, F iRead) {
    Enter(iName);
    if (!iArray.IsArray()) Fail("expected an array");
    for (rapidjson::SizeType i = 0; i < iArray.Size(); ++i) {
      Enter(std::to_string(i));
      iRead(iArray[i]);
      Leave();
    }
    Leave();
  }

  // A missing member is reported at the object itself, a wrong or empty one at the member, hence
  // Enter only after the first check.
  MOXUnicodeString RequiredText(const JsonValue& iObject, const char* iName) {
    const JsonValue* value = Member(iObject, iName);
    if (!value) Fail("member \"" + std::string(iName) + "\" is missing");
    Enter(iName);
    if (!value->IsString()) Fail("expected a string");
    if (value->GetStringLength() == 0) Fail("must not be empty");
    MOXUnicodeString text(std::string_view(value->GetString(), value->GetStringLength()));
    Leave();
    return text;
  }

  MOXUnicodeString NewPhysicalId(const JsonValue& iObject) {
    MOXUnicodeString id = RequiredText(iObject, "physicalid");
    if (mSession.Holds(id)) {
      Enter("physicalid");
      Fail("physical id \"" + id.UTF8() + "\" is used twice");
    }
    return id;
  }

  // Attribute names are free, so RequireObject cannot serve here and repeats are caught by a
  // separate set. A missing member gives an empty list, and an empty value is allowed.
  MOXPLMSession::Attributes ReadAttributes(const JsonValue& iObject) {
    MOXPLMSession::Attributes attributes;
    const JsonValue* value = Member(iObject, "attributes");
    if (!value) return attributes;
    Enter("attributes");
    if (!value->IsObject()) Fail("expected an object");
    std::unordered_set<std::string> seen;
    for (const auto& member : value->GetObject()) {
      const std::string name(member.name.GetString(), member.name.GetStringLength());
      Enter(name);
      if (!member.value.IsString()) Fail("attribute values are strings");
      if (!seen.insert(name).second) Fail("attribute \"" + name + "\" appears twice");
      attributes.emplace_back(MOXUnicodeString(name), MOXUnicodeString(std::string_view(member.value.GetString(), member.value.GetStringLength())));
      Leave();
    }
    Leave();
    return attributes;
  }

  // Accepts an instances member without reading it; ReadInstances does that once the references
  // are in the session.
  void ReadReference(const JsonValue& iValue) {
    RequireObject(iValue, {"physicalid", "attributes", "instances"});
    const MOXUnicodeString id = NewPhysicalId(iValue);
    if (!mSession.AddReference(id, ReadAttributes(iValue))) Fail("cannot keep reference \"" + id.UTF8() + "\"");
  }

  // The instances of every reference (all references are known by now), read and checked in file
  // order, then added at once: a structure can be as deep as the file is long, and the session checks
  // the whole of it for cycles in one walk instead of walking what is below each instance.
  void ReadInstances(const JsonValue& iReferences) {
    std::vector<MOXPLMSession::NewInstance> instances;
    std::vector<std::pair<rapidjson::SizeType, rapidjson::SizeType>> places;  // reference and instance index
    // Instances wait outside the session until AddInstances, so Holds cannot see two in the same
    // file that share an id; this set can.
    std::unordered_set<MOXUnicodeString> ids;
    ForEach("references", iReferences, [&](const JsonValue& reference) {
      const JsonValue* listed = Member(reference, "instances");
      if (!listed) return;
      const auto at = static_cast<rapidjson::SizeType>(&reference - iReferences.Begin());
      // The first pass added this reference under the same id, so the lookup finds it and the
      // pointer may be dereferenced below.
      MOXPLMObject* parent = mSession.FindObject(RequiredText(reference, "physicalid"));
      ForEach("instances", *listed, [&](const JsonValue& instance) {
        instances.push_back(ReadInstance(*parent, instance, ids));
        places.emplace_back(at, static_cast<rapidjson::SizeType>(&instance - listed->Begin()));
      });
    });
    const std::optional<MOXPLMSession::Refusal> refusal = mSession.AddInstances(instances);
    if (!refusal) return;
    const MOXPLMSession::NewInstance& refused = instances[refusal->index];
    const auto [at, index] = places[refusal->index];
    // The walk has ended and left mPath empty, so the path is rebuilt from places. If reference 0
    // lists two instances, reference 1 none and reference 2 three, refusal index 3 maps to (2, 1)
    // and the message points at /references/2/instances/1, with /reference added for a cycle.
    mPath = {"references", std::to_string(at), "instances", std::to_string(index)};
    if (!refusal->closesCycle) Fail("cannot keep instance \"" + refused.physicalId.UTF8() + "\"");
    Enter("reference");
    Fail("reference \"" + refused.reference->PhysicalId().UTF8() + "\" contains \"" + refused.parent->PhysicalId().UTF8() +
         "\": a structure cannot contain itself");
  }

  MOXPLMSession::NewInstance ReadInstance(MOXPLMObject& iParent, const JsonValue& iValue,
                                          std::unordered_set<MOXUnicodeString>& ioIds) {
    RequireObject(iValue, {"physicalid", "reference", "attributes"});
    MOXUnicodeString id = NewPhysicalId(iValue);
    if (!ioIds.insert(id).second) {
      Enter("physicalid");
      Fail("physical id \"" + id.UTF8() + "\" is used twice");
    }
    const MOXUnicodeString referenceId = RequiredText(iValue, "reference");
    MOXPLMObject* reference = mSession.FindObject(referenceId);
    Enter("reference");
    // The gathered instances are not in the session yet, so an id that belongs to one of them also
    // ends here.
    if (!reference || !reference->IsReference()) Fail("no reference has the physical id \"" + referenceId.UTF8() + "\"");
    Leave();
    return {std::move(id), &iParent, reference, ReadAttributes(iValue)};
  }

  void ReadProfile(const JsonValue& iValue) {
    RequireObject(iValue, {"physicalid", "name", "processinggroups"});
    const MOXUnicodeString id = NewPhysicalId(iValue);
    // A failure further down leaves this profile half filled, which has no effect outside because
    // LoadText drops the whole session.
    MOXQualityProfile* profile = mSession.AddProfile(id, RequiredText(iValue, "name"));
    if (!profile) Fail("cannot keep profile \"" + id.UTF8() + "\"");
    const JsonValue* groups = Member(iValue, "processinggroups");
    if (!groups) return;
    ForEach("processinggroups", *groups, [this, profile](const JsonValue& group) {
      RequireObject(group, {"ruleset"});
      const JsonValue* ruleSet = Member(group, "ruleset");
      if (!ruleSet) Fail("member \"ruleset\" is missing");
      Enter("ruleset");
      RequireObject(*ruleSet, {"name", "rulesets", "checks"});
      MOXRuleSet* target = profile->AddProcessingGroup(RequiredText(*ruleSet, "name"));
      if (!target) Fail("cannot keep the processing group");
      ReadRuleSetContent(*target, *ruleSet, 1);
      Leave();
    });
  }

  // The ruleset of a processing group is level 1 and its children are level 2. Level 32 is the
  // last accepted: with iDepth at 32 the first child already fails, which also bounds the
  // recursion. An empty rulesets array at that level still passes.
  void ReadRuleSetContent(MOXRuleSet& ioRuleSet, const JsonValue& iValue, int iDepth) {
    if (const JsonValue* ruleSets = Member(iValue, "rulesets")) {
      ForEach("rulesets", *ruleSets, [&](const JsonValue& child) {
        if (iDepth >= MOXPLMSessionLoader::kMaxRuleSetDepth)
          Fail("rulesets nest deeper than " + std::to_string(MOXPLMSessionLoader::kMaxRuleSetDepth) + " levels");
        RequireObject(child, {"name", "rulesets", "checks"});
        const MOXUnicodeString name = RequiredText(child, "name");
        MOXRuleSet* added = ioRuleSet.AddRuleSet(name);
        if (!added) Fail("ruleset \"" + ioRuleSet.Name().UTF8() + "\" already holds a ruleset named \"" + name.UTF8() + "\"");
        ReadRuleSetContent(*added, child, iDepth + 1);
      });
    }
    if (const JsonValue* checks = Member(iValue, "checks")) {
      ForEach("checks", *checks, [&](const JsonValue& check) {
        if (!check.IsString() || check.GetStringLength() == 0) Fail("a check is named by a non-empty string");
        const MOXUnicodeString name(std::string_view(check.GetString(), check.GetStringLength()));
        if (!ioRuleSet.AddCheck(name))
          Fail("ruleset \"" + ioRuleSet.Name().UTF8() + "\" already holds a check named \"" + name.UTF8() + "\"");
      });
    }
  }

  MOXPLMSession& mSession;
  // Member names and array indexes from the root down to the value in hand. Enter is matched by
  // Leave except where Fail ends the walk, after which the reader is discarded.
  std::vector<std::string> mPath;
};

// Line and column (both from 1, the column in bytes) of a byte offset.
std::string Position(std::string_view iText, std::size_t iOffset) {
  // An offset past the end counts as the end. For offset 3 in a text whose only line break is at
  // byte 1, line is 2, lineStart is 2 and the result is 2:2.
  iOffset = std::min(iOffset, iText.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < iOffset; ++i)
    if (iText[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return std::to_string(line) + ":" + std::to_string(iOffset - lineStart + 1);
}

}  // namespace

MOXResult MOXPLMSessionLoader::LoadText(std::string_view iText, const std::string& iSourceName,
                                        std::shared_ptr<MOXPLMSession>& oSession, std::string& oError) {
  // One full byte order mark is allowed. The parser is given a zero-ended copy: its sized entry point
  // would take a zero byte for the end and quietly skip a partial byte order mark.
  std::string_view body = iText;
  std::size_t skipped = 0;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") {
    body.remove_prefix(3);
    skipped = 3;
  }
  if (const std::size_t zero = body.find('\0'); zero != std::string_view::npos) {
    oError = iSourceName + ":" + Position(iText, skipped + zero) + ": a zero byte is not allowed in JSON text.";
    return MOX_E_FAIL;
  }
  const std::string text(body);
  rapidjson::Document document;
  document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.c_str());
  if (document.HasParseError()) {
    oError = iSourceName + ":" + Position(iText, skipped + document.GetErrorOffset()) + ": " +
             rapidjson::GetParseError_En(document.GetParseError());
    return MOX_E_FAIL;
  }
  auto session = std::make_shared<MOXPLMSession>();
  try {
    SessionReader(*session).Read(document);
  } catch (const SessionError& error) {
    oError = iSourceName + ": at " + error.pointer + ": " + error.what;
    return MOX_E_FAIL;
  }
  oSession = std::move(session);
  return MOX_S_OK;
}

MOXResult MOXPLMSessionLoader::LoadFile(const std::string& iPath, std::shared_ptr<MOXPLMSession>& oSession,
                                        std::string& oError) {
  // Binary mode keeps the bytes as stored, so that line and column match the file. An empty file
  // goes on as empty text and is refused by the parser.
  std::ifstream file(iPath, std::ios::binary);
  if (!file) {
    oError = iPath + ": cannot open the file";
    return MOX_E_FAIL;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    oError = iPath + ": cannot read the file";
    return MOX_E_FAIL;
  }
  return LoadText(text.str(), iPath, oSession, oError);
}
