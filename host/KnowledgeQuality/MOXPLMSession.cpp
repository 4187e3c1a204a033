#include "MOXPLMSession.h"
#include <mutex>

namespace {
std::mutex& CurrentGuard() {
  static std::mutex guard;
  return guard;
}
std::shared_ptr<MOXPLMSession>& CurrentSession() {
  static std::shared_ptr<MOXPLMSession> session;
  return session;
}

template <class T>
T* Lookup(const std::unordered_map<MOXUnicodeString, T*>& iIndex, const MOXUnicodeString& iKey) {
  const auto found = iIndex.find(iKey);
  return found == iIndex.end() ? nullptr : found->second;
}
}  // namespace

void MOXPLMSession::SetCurrent(std::shared_ptr<MOXPLMSession> iSession) {
  std::shared_ptr<MOXPLMSession> previous;
  {
    std::lock_guard lock(CurrentGuard());
    previous = std::exchange(CurrentSession(), std::move(iSession));
  }
  // The previous session, when this was its last owner, goes outside the lock.
}

std::shared_ptr<MOXPLMSession> MOXPLMSession::Current() {
  std::lock_guard lock(CurrentGuard());
  return CurrentSession();
}

MOXPLMObject* MOXPLMSession::Keep(MOXPLMObject_var iObject, const Attributes& iAttributes) {
  for (const auto& [name, value] : iAttributes) iObject->SetAttribute(name, value);
  MOXPLMObject* object = iObject.get();
  mObjectIndex.emplace(object->PhysicalId(), object);
  if (const MOXUnicodeString* externalId = object->FindAttribute("PLM_ExternalID"))
    mExternalIdIndex.emplace(*externalId, object);
  mObjects.push_back(std::move(iObject));
  return object;
}

MOXPLMObject* MOXPLMSession::AddReference(const MOXUnicodeString& iPhysicalId, const Attributes& iAttributes) {
  if (!Accepts(iPhysicalId)) return nullptr;
  MOXPLMObject_var reference = MOXPLMObject::Make(MOXPLMObject::Kind::Reference, iPhysicalId);
  if (!reference) return nullptr;
  return Keep(std::move(reference), iAttributes);
}

MOXPLMObject* MOXPLMSession::AddInstance(const MOXUnicodeString& iPhysicalId, MOXPLMObject* iParent,
                                         MOXPLMObject* iReference, const Attributes& iAttributes) {
  if (!Accepts(iPhysicalId) || !iParent || !iReference) return nullptr;
  // Only this session's references: their lifetime is the session's.
  if (FindObject(iParent->PhysicalId()) != iParent || FindObject(iReference->PhysicalId()) != iReference) return nullptr;
  MOXPLMObject_var instance = MOXPLMObject::Make(MOXPLMObject::Kind::Instance, iPhysicalId);
  if (!instance) return nullptr;
  if (MOXFailed(iParent->Aggregate(instance, MOXPLMObject_var(iReference)))) return nullptr;
  return Keep(std::move(instance), iAttributes);
}

MOXQualityProfile* MOXPLMSession::AddProfile(const MOXUnicodeString& iPhysicalId, const MOXUnicodeString& iName) {
  if (!Accepts(iPhysicalId)) return nullptr;
  MOXQualityProfile_var profile = MOXQualityProfile::Make(iPhysicalId, iName);
  if (!profile) return nullptr;
  mProfileIndex.emplace(iPhysicalId, profile.get());
  mProfileNameIndex.emplace(iName, profile.get());
  mProfiles.push_back(profile);
  return profile.get();
}

MOXPLMObject* MOXPLMSession::FindObject(const MOXUnicodeString& iPhysicalId) const {
  return Lookup(mObjectIndex, iPhysicalId);
}

MOXPLMObject* MOXPLMSession::FindReference(const MOXUnicodeString& iPhysicalId) const {
  MOXPLMObject* object = FindObject(iPhysicalId);
  return object && object->IsReference() ? object : nullptr;
}

MOXPLMObject* MOXPLMSession::FindTopLevelReference(const MOXUnicodeString& iPhysicalId) const {
  MOXPLMObject* object = FindReference(iPhysicalId);
  return object && object->InstantiationCount() == 0 ? object : nullptr;
}

MOXQualityProfile* MOXPLMSession::FindProfile(const MOXUnicodeString& iPhysicalId) const {
  return Lookup(mProfileIndex, iPhysicalId);
}

bool MOXPLMSession::Holds(const MOXUnicodeString& iPhysicalId) const {
  return mObjectIndex.count(iPhysicalId) || mProfileIndex.count(iPhysicalId);
}

MOXPLMObject* MOXPLMSession::FindObjectByExternalId(const MOXUnicodeString& iExternalId) const {
  return Lookup(mExternalIdIndex, iExternalId);
}

MOXQualityProfile* MOXPLMSession::FindProfileByName(const MOXUnicodeString& iName) const {
  return Lookup(mProfileNameIndex, iName);
}

std::vector<MOXPLMObject*> MOXPLMSession::TopLevelReferences() const {
  std::vector<MOXPLMObject*> roots;
  for (const MOXPLMObject_var& object : mObjects)
    if (object->IsReference() && object->InstantiationCount() == 0) roots.push_back(object.get());
  return roots;
}
