#pragma once
#include "MOXBaseUnknown.h"
#include "MOXClassOperations.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXUnicodeString.h"

// Every request the library sends to the PLM server's authoring service goes through this class.
class MOXDQ_API MOXDesignQualityResultWebserviceUtilities : public MOXBaseUnknown {
 public:
  // 1 selects request type 1 (PUT); every other value request type 0 (POST).
  enum RequestMode { Post = 0, Put = 1 };

  MOXDesignQualityResultWebserviceUtilities();
  ~MOXDesignQualityResultWebserviceUtilities() override;

  MOX_DECLARE_CLASS_OPERATIONS

  // The host argument "Url" (empty when unset); 1.
  MOXResult GetServerURL(MOXUnicodeString& oAddress);
  // The line "SecurityContext: role.organization.space" from the host's security parameters; 1.
  MOXResult GetSecurityContext(MOXUnicodeString& oHeader);
  // Sends iBody to the server's authoring service; MOX_E_FAIL, nothing sent, without a Url; else the
  // exchange's code, with the answer (also that of a refusal) in oAnswer.
  MOXResult CallWebservice(RequestMode iMode, const MOXUnicodeString& iBody, MOXUnicodeString& oAnswer);
  // The same to iAddress. iHeader is NOT read: the request carries the security line that
  // GetSecurityContext builds at the moment of the call, so that no caller can send a context other
  // than the host's. Kept, with its signature, for hosts built against it; call the form above.
  [[deprecated("iHeader is ignored; call CallWebservice(RequestMode, body, answer)")]]
  MOXResult CallWebservice(const MOXUnicodeString& iAddress, RequestMode iMode, const MOXUnicodeString& iHeader,
                           const MOXUnicodeString& iBody, MOXUnicodeString& oAnswer);
};
