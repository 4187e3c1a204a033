/*
 * Answers what type an object has, which physical id it carries, which child has a given id and
 * which PLM object stands behind it. Each query sets its output first, to false, empty or null
 * when there is no answer, then records the call with that result and returns the status.
 */
#include "MOXKweQualityRulesUtilities.h"
#include "MOXKweCallRecorder.h"

namespace {
std::string NameOf(const MOXIInstance_var& iInstance) { return MOXKweCallRecorder::NameOf(iInstance.get()); }
}  // namespace

MOXBaseUnknown* MOXKweQualityRulesUtilities::Create() {
  // The session is taken once, here: a later SetCurrent does not change what this object searches,
  // and the shared pointer keeps that session alive.
  auto* utilities = new MOXKweQualityRulesUtilities(MOXPLMSession::Current());
  return utilities ? utilities->AsBase() : nullptr;
}

MOXResult MOXKweQualityRulesUtilities::IsInstanceOfType(const MOXIInstance_var& iInstance, const MOXUnicodeString& iTypeName,
                                                        bool& oIsOfType) {
  MOXUnicodeString type;
  // The match is on the exact name. A reference asked for "PLMCoreInstance" gives false with
  // MOX_S_OK; MOX_E_FAIL is kept for a null instance.
  oIsOfType = iInstance && MOXSucceeded(iInstance->GetPLMType(type)) && type == iTypeName;
  MOX_KWE_RECORD("IsInstanceOfType(" + NameOf(iInstance) + ", " + iTypeName.UTF8() + ") -> " + (oIsOfType ? "true" : "false"));
  return iInstance ? MOX_S_OK : MOX_E_FAIL;
}

MOXResult MOXKweQualityRulesUtilities::FindInstance(const MOXUnicodeString& iId, const MOXIInstance_var& iParent,
                                                    MOXIInstance_var& oInstance) {
  MOXPLMObject* found = nullptr;
  if (!iParent) {
    found = mSession ? mSession->FindReference(iId) : nullptr;
  } else if (const MOXPLMObject* parent = MOXPLMObject::From(iParent.get())) {
    // A parent that is not a session object skips this branch and leaves found null.
    found = parent->FindChild(iId);
  }
  oInstance = MOXIInstance_var(found);
  MOX_KWE_RECORD("FindInstance(" + iId.UTF8() + ", " + NameOf(iParent) + ") -> " + NameOf(oInstance));
  return found ? MOX_S_OK : MOX_E_FAIL;
}

MOXResult MOXKweQualityRulesUtilities::GetPhysicalId(const MOXIInstance_var& iInstance, MOXUnicodeString& oId) {
  const MOXPLMObject* object = MOXPLMObject::From(iInstance.get());
  oId = object ? object->PhysicalId() : MOXUnicodeString();
  MOX_KWE_RECORD("GetPhysicalId(" + NameOf(iInstance) + ") -> " + oId.UTF8());
  return object ? MOX_S_OK : MOX_E_FAIL;
}

MOXResult MOXKweQualityRulesUtilities::GetPLMObject(const MOXIInstance_var& iInstance, MOXBaseUnknown_var& oObject) {
  MOXPLMObject* object = MOXPLMObject::From(iInstance.get());
  // Null for an instance that has not been aggregated yet, since it instantiates nothing.
  MOXPLMObject* behind = object ? object->PLMObject() : nullptr;
  oObject = behind ? MOXBaseUnknown_var(behind->AsBase()) : MOXBaseUnknown_var();
  MOX_KWE_RECORD("GetPLMObject(" + NameOf(iInstance) + ") -> " + MOXKweCallRecorder::NameOf(oObject.get()));
  return behind ? MOX_S_OK : MOX_E_FAIL;
}
