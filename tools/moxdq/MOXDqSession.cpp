/*
 * Loads a session file, makes it the current session and answers lookups of its objects and
 * profiles. The constructor picks the file, reads it, parses it and only then publishes it, so a
 * failed load does not reach SetCurrent. Lookups by a user's text throw a usage failure when
 * nothing matches, while PhysicalId, Label, ProfileName and LoadProfile answer with an empty
 * value. LoadProfile goes through the current session, not a member, and so depends on that
 * publication.
 */
#include "MOXDqSession.h"

#include "MOXCkeObjectAttrReadServices.h"
#include "MOXDqFailure.h"
#include "MOXDqLocalInput.h"
#include "MOXDqPaths.h"
#include "MOXDqTerminal.h"
#include "MOXPLMSession.h"
#include "MOXPLMSessionLoader.h"

namespace {

std::filesystem::path Resolve(const std::string& iFile) {
  if (!iFile.empty()) return iFile;
  std::filesystem::path found = MOXDqPaths::DefaultSession();
  if (found.empty())
    throw MOXDqFailure::Usage("no session file: give --session FILE (examples/session.json is neither next to the "
                              "installed program nor in the source tree)");
  return found;
}

MOXBaseUnknown_var AsHandle(MOXPLMObject* iObject) { return MOXBaseUnknown_var(iObject->AsBase()); }

}  // namespace

MOXDqSession::MOXDqSession(const std::string& iFile) : mFile(Resolve(iFile)) {
  std::string text;
  if (const auto problem = MOXDqLocalInput::ReadFile(mFile.string(), text))
    throw MOXDqFailure::Usage("cannot load the session: " + mFile.string() + ": " + *problem);
  std::string error;
  if (MOXFailed(MOXPLMSessionLoader::LoadText(text, mFile.string(), mSession, error)) || !mSession)
    throw MOXDqFailure::Usage("cannot load the session: " + error);
  MOXPLMSession::SetCurrent(mSession);
}

MOXDqSession::~MOXDqSession() {
  // Clears the current session only if it is still this one, so a session made current later is
  // left in place.
  if (MOXPLMSession::Current() == mSession) MOXPLMSession::SetCurrent(nullptr);
}

MOXBaseUnknown_var MOXDqSession::Object(const std::string& iName) const {
  const MOXUnicodeString name(iName);
  // A physical id wins over an external id that happens to read the same.
  if (MOXPLMObject* object = mSession->FindObject(name)) return AsHandle(object);
  if (MOXPLMObject* object = mSession->FindObjectByExternalId(name)) return AsHandle(object);
  throw MOXDqFailure::Usage("the session " + mFile.string() + " has no object \"" + MOXDqTerminal::Printable(iName) +
                            "\" (name objects by physical id or by PLM_ExternalID)");
}

std::string MOXDqSession::PhysicalId(const MOXBaseUnknown_var& iObject) {
  const MOXPLMObject* object = MOXPLMObject::From(iObject.get());
  return object ? object->PhysicalId().UTF8() : std::string();
}

void MOXDqSession::CheckAttachable(const MOXBaseUnknown_var& iObject) {
  const MOXICkeObject_var object(iObject);
  // Both attributes must be readable. A handle that is no MOXICkeObject fails on the first one,
  // and because the null test comes first, GetValue is not called with an empty object.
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
  if (instance) instance->GetLabel(label);
  return label.UTF8();
}

std::string MOXDqSession::Describe(const MOXBaseUnknown_var& iObject) {
  MOXPLMObject* object = MOXPLMObject::From(iObject.get());
  if (!object) return "(not a session object)";
  MOXUnicodeString label;
  object->GetLabel(label);
  const std::string id = object->PhysicalId().UTF8();
  // A label that is empty or equal to the id would add nothing, so the id then stands alone: label
  // "Bracket" with id "42" gives "Bracket (42)", label "42" gives "42".
  const std::string shown = label.IsEmpty() || label.UTF8() == id ? id : label.UTF8() + " (" + id + ")";
  return MOXDqTerminal::Printable(shown);
}

MOXDqSession::Profile MOXDqSession::FindProfile(const std::string& iIdOrName) const {
  const MOXUnicodeString text(iIdOrName);
  MOXQualityProfile* profile = mSession->FindProfile(text);
  // The name is tried only when no id matches, so a profile's id wins over another profile's equal
  // name.
  if (!profile) profile = mSession->FindProfileByName(text);
  if (!profile)
    throw MOXDqFailure::Usage("the session " + mFile.string() + " has no quality profile \"" +
                              MOXDqTerminal::Printable(iIdOrName) + "\" (name profiles by physical id or by name)");
  return {profile->PhysicalId().UTF8(), profile->GetName().UTF8()};
}

std::string MOXDqSession::ProfileName(const std::string& iId) const {
  // An unknown or empty id gives an empty name instead of a failure, so a history can still list a
  // result whose profile the session lacks.
  MOXQualityProfile* profile = iId.empty() ? nullptr : mSession->FindProfile(MOXUnicodeString(iId));
  return profile ? profile->GetName().UTF8() : std::string();
}

MOXIQualityProfile_var MOXDqSession::LoadProfile(const std::string& iId) {
  const std::shared_ptr<MOXPLMSession> session = MOXPLMSession::Current();
  // Without a current session or a matching profile the handle is made from a null pointer, which
  // callers test before they rebuild a report.
  MOXQualityProfile* profile = session ? session->FindProfile(MOXUnicodeString(iId)) : nullptr;
  return MOXIQualityProfile_var(profile);
}

std::vector<MOXDqSession::Profile> MOXDqSession::Profiles() const {
  std::vector<Profile> profiles;
  for (const auto& profile : mSession->Profiles()) profiles.push_back({profile->PhysicalId().UTF8(), profile->GetName().UTF8()});
  return profiles;
}
