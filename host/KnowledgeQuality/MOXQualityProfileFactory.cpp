/*
 * Hands out profiles of the session held since creation, looked up by physical id. Without an
 * identificator, a session or a match, LoadProfile fails and leaves oProfile alone.
 */
#include "MOXQualityProfileFactory.h"
#include "MOXKweCallRecorder.h"

MOXBaseUnknown* MOXQualityProfileFactory::Create() {
  auto* factory = new MOXQualityProfileFactory(MOXPLMSession::Current());
  return factory ? factory->AsBase() : nullptr;
}

MOXResult MOXQualityProfileFactory::LoadProfile(const MOXIAdpPLMIdentificator_var& iIdentificator, bool,
                                                MOXBaseUnknown_var& oProfile) {
  // The text "null" serves only the record; the lookup is skipped without an identificator.
  const MOXUnicodeString id = iIdentificator ? iIdentificator->GetPhysicalId() : MOXUnicodeString("null");
  MOXQualityProfile* profile = iIdentificator && mSession ? mSession->FindProfile(id) : nullptr;
  MOX_KWE_RECORD("LoadProfile(" + id.UTF8() + ") -> " + (profile ? profile->Name().UTF8() : std::string("failed")));
  if (!profile) return MOX_E_FAIL;
  oProfile = MOXBaseUnknown_var(profile->AsBase());
  return MOX_S_OK;
}
