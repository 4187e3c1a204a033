/*
 * Turns a physical id into an identifier if the current session holds it, and an identifier into
 * an identificator object.
 */
#include "MOXPLMID.h"
#include "MOXAdpPLMIdentificator.h"
#include "MOXPLMSession.h"

MOXResult MOXPLMID_Any::FromString(const MOXUnicodeString& iText) {
  mText = iText;
  return iText.IsEmpty() ? MOX_E_FAIL : MOX_S_OK;
}

MOXResult MOXPLMID::GetAdpIdentificatorFromPLMID(const MOXPLMID& iId, MOXIAdpPLMIdentificator*& oIdentificator) {
  if (iId.IsEmpty()) return MOX_E_FAIL;
  MOXIAdpPLMIdentificator_var identificator = MOXAdpPLMIdentificator::Make(iId.GetPhysicalId());
  if (!identificator) return MOX_E_OUTOFMEMORY;
  // Detach gives up the handle's reference without releasing it, so the object outlives this
  // method.
  oIdentificator = identificator.Detach();
  return MOX_S_OK;
}

MOXPLMID MOXAdpQueryPLMIDByPhysicalId(const MOXPLMID_Any& iId) {
  const std::shared_ptr<MOXPLMSession> session = MOXPLMSession::Current();
  if (!session || !session->Holds(iId.GetText())) return {};
  return MOXPLMID(iId.GetText());
}
