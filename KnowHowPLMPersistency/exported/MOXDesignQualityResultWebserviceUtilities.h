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
  // The same to iAddress; iHeader is not read: the security line is always built afresh.
  MOXResult CallWebservice(const MOXUnicodeString& iAddress, RequestMode iMode, const MOXUnicodeString& iHeader,
                           const MOXUnicodeString& iBody, MOXUnicodeString& oAnswer);
};
