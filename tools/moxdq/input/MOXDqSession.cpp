/*
 * Loads one session file, makes it the process's current session and answers lookups by the names
 * a user types. The constructor resolves the file, reads it, parses it and only then publishes the
 * session; the destructor withdraws it. Object and FindProfile try physical ids first and throw a
 * usage failure, with a hint when a known name is near. The static methods work without a
 * MOXDqSession, but LoadProfile looks in the current session and so finds nothing unless one is
 * published.
 */
#include "MOXDqSession.h"

#include "MOXCkeObjectAttrReadServices.h"
#include "MOXDqFailure.h"
#include "MOXDqLocalInput.h"
#include "MOXDqPaths.h"
#include "MOXDqSuggestion.h"
#include "MOXDqTerminal.h"
#include "MOXPLMSession.h"
#include "MOXPLMSessionLoader.h"
#include "MOXTextEscape.h"

namespace {

// A file the user names is returned untested; the constructor finds out whether it can be read.
// The default lookup has already checked that its file exists.
std::filesystem::path Resolve(const std::optional<std::string>& iFile) {
  if (iFile && iFile->empty()) throw MOXDqFailure::Usage("--session is empty: give a session file");
  if (iFile) return *iFile;
  std::filesystem::path found = MOXDqPaths::DefaultSession();
  if (found.empty())
    throw MOXDqFailure::Usage("no session file: give --session FILE (examples/session.json is neither next to the "
                              "installed program nor in the source tree)");
  return found;
}

MOXBaseUnknown_var AsHandle(MOXPLMObject* iObject) { return MOXBaseUnknown_var(iObject->AsBase()); }

// A missing attribute and an empty one both give an empty string, so callers need one test for the
// two.
std::string ExternalId(const MOXPLMObject& iObject) {
  const MOXUnicodeString* id = iObject.FindAttribute(MOXUnicodeString("PLM_ExternalID"));
  return id ? id->UTF8() : std::string();
}

// Null gives an empty label, so Objects can pass on what the two reference getters return without
// testing it.
std::string LabelOf(const MOXPLMObject* iObject) {
  if (!iObject) return {};
  const std::string id = ExternalId(*iObject);
  return id.empty() ? iObject->PhysicalId().UTF8() : id;
}

// " (did you mean "X"?)" when the session holds a name near the one typed.
std::string NearHint(const std::string& iTyped, const std::vector<std::string>& iNames) {
  const auto near = MOXDqSuggestion::Nearest(iTyped, iNames);
  return near ? "; did you mean \"" + MOXTextEscape::ForTerminal(*near) + "\"?" : std::string();
}

}  // namespace

MOXDqSession::MOXDqSession(const std::optional<std::string>& iFile) : mFile(Resolve(iFile)) {
  std::string text;
  if (const auto problem = MOXDqLocalInput::ReadFile(mFile.string(), text))
    throw MOXDqFailure::Usage("cannot load the session: " + mFile.string() + ": " + *problem);
  std::string error;
  // A success that leaves no session counts as a failure too, so the other methods can use
  // mSession without a null test.
  if (MOXFailed(MOXPLMSessionLoader::LoadText(text, mFile.string(), mSession, error)) || !mSession)
    throw MOXDqFailure::Usage("cannot load the session: " + error);
  // Reached only after a complete load; a throw above leaves this call undone.
  MOXPLMSession::SetCurrent(mSession);
}

MOXDqSession::~MOXDqSession() {
  // Withdraws only its own session: one made current since then stays.
  if (MOXPLMSession::Current() == mSession) MOXPLMSession::SetCurrent(nullptr);
}

MOXBaseUnknown_var MOXDqSession::Object(const std::string& iName) const {
  const MOXUnicodeString name(iName);
  // A physical id wins over an external id that happens to read the same.
  if (MOXPLMObject* object = mSession->FindObject(name)) return AsHandle(object);
  if (MOXPLMObject* object = mSession->FindObjectByExternalId(name)) return AsHandle(object);
  // Gathered only once both lookups have failed, for the hint. Objects without an external id are
  // left out, so a mistyped physical id is compared with external ids only.
  std::vector<std::string> names;
  for (const auto& object : mSession->Objects())
    if (std::string id = ExternalId(*object); !id.empty()) names.push_back(std::move(id));
  throw MOXDqFailure::Usage("the session " + mFile.string() + " has no object \"" + MOXTextEscape::ForTerminal(iName) +
                            "\" (name objects by physical id or by PLM_ExternalID; moxdq session lists them)" +
                            NearHint(iName, names));
}

std::string MOXDqSession::PhysicalId(const MOXBaseUnknown_var& iObject) {
  // A handle with no session object behind it gives an empty string.
  const MOXPLMObject* object = MOXPLMObject::From(iObject.get());
  return object ? object->PhysicalId().UTF8() : std::string();
}

void MOXDqSession::CheckAttachable(const MOXBaseUnknown_var& iObject) {
  const MOXICkeObject_var object(iObject);
  // When both are missing, "revision" is the one named. A handle that gives no MOXICkeObject fails
  // on the first pass, before GetValue is called.
  for (const char* attribute : {"revision", "PLM_ExternalID"}) {
    MOXIValue_var value;
    if (!object || MOXFailed(MOXCkeObjectAttrReadServices::GetValue(object, MOXUnicodeString(attribute), value)) || !value)
      throw MOXDqFailure::Usage("a result cannot be attached to " + Describe(iObject) + ": it has no \"" + attribute +
                                "\" attribute in the session");
  }
}

std::string MOXDqSession::Label(const MOXBaseUnknown_var& iObject) {
  MOXIInstance_var instance(iObject);
  MOXUnicodeString label;
  // A handle that gives no MOXIInstance leaves the label empty.
  if (instance) instance->GetLabel(label);
  return label.UTF8();
}

std::string MOXDqSession::Describe(const MOXBaseUnknown_var& iObject) {
  MOXPLMObject* object = MOXPLMObject::From(iObject.get());
  if (!object) return "(not a session object)";
  MOXUnicodeString label;
  object->GetLabel(label);
  const std::string id = object->PhysicalId().UTF8();
  // The label Wheel with the id p7 gives "Wheel (p7)"; an empty label, or one equal to the id,
  // gives "p7" alone.
  const std::string shown = label.IsEmpty() || label.UTF8() == id ? id : label.UTF8() + " (" + id + ")";
  return MOXTextEscape::ForTerminal(shown);
}

MOXDqSession::Profile MOXDqSession::FindProfile(const std::string& iIdOrName) const {
  const MOXUnicodeString text(iIdOrName);
  // As in Object, an id wins over a name that reads the same.
  MOXQualityProfile* profile = mSession->FindProfile(text);
  if (!profile) profile = mSession->FindProfileByName(text);
  if (!profile) {
    std::vector<std::string> names;
    for (const Profile& known : Profiles()) names.push_back(known.name);
    throw MOXDqFailure::Usage("the session " + mFile.string() + " has no quality profile \"" +
                              MOXTextEscape::ForTerminal(iIdOrName) +
                              "\" (name profiles by physical id or by name; moxdq session lists them)" +
                              NearHint(iIdOrName, names));
  }
  return {profile->PhysicalId().UTF8(), profile->GetName().UTF8()};
}

std::string MOXDqSession::ProfileName(const std::string& iId) const {
  // An empty id means no profile and is not looked up.
  MOXQualityProfile* profile = iId.empty() ? nullptr : mSession->FindProfile(MOXUnicodeString(iId));
  return profile ? profile->GetName().UTF8() : std::string();
}

MOXIQualityProfile_var MOXDqSession::LoadProfile(const std::string& iId) {
  // Holding the shared pointer keeps the session alive during the lookup.
  const std::shared_ptr<MOXPLMSession> session = MOXPLMSession::Current();
  MOXQualityProfile* profile = session ? session->FindProfile(MOXUnicodeString(iId)) : nullptr;
  return MOXIQualityProfile_var(profile);
}

std::vector<MOXDqSession::Profile> MOXDqSession::Profiles() const {
  std::vector<Profile> profiles;
  for (const auto& profile : mSession->Profiles()) profiles.push_back({profile->PhysicalId().UTF8(), profile->GetName().UTF8()});
  return profiles;
}

std::vector<MOXDqSession::Listed> MOXDqSession::Objects() const {
  std::vector<Listed> objects;
  for (const auto& object : mSession->Objects()) {
    // The reference stays valid for the whole pass, because the vector grows only at the start of
    // the next one.
    Listed& listed = objects.emplace_back();
    listed.physicalId = object->PhysicalId().UTF8();
    listed.reference = object->IsReference();
    listed.externalId = ExternalId(*object);
    // For a reference, the four fields about its parent and its origin stay empty.
    if (!listed.reference) {
      listed.parent = LabelOf(object->AggregatingReference());
      listed.instanceOf = LabelOf(object->InstantiatedReference());
      // The label above may be an external id, so the physical id is kept beside it; both are
      // empty when there is no such reference.
      if (const MOXPLMObject* parent = object->AggregatingReference()) listed.parentId = parent->PhysicalId().UTF8();
      if (const MOXPLMObject* reference = object->InstantiatedReference()) listed.instanceOfId = reference->PhysicalId().UTF8();
    }
  }
  return objects;
}
