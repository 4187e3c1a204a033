#pragma once
#include "MOXHostExport.h"
#include "MOXResult.h"
#include "MOXString.h"

// The security parameters of the current session, set by the host program for the whole process:
// text 1 the user, text 2 the organization, text 3 the space, text 4 the role. Safe from any thread.
class MOXHOST_API MOXAdpPublicSecurityServices {
 public:
  // The four texts; iName is reserved and not read. Empty texts until the host program sets them.
  static MOXResult GetSecurityParameters(const MOXString& iName, MOXString& oText1, MOXString& oText2,
                                         MOXString& oText3, MOXString& oText4);

  static void SetSecurityParameters(const char* iUser, const char* iOrganization, const char* iSpace,
                                    const char* iRole);
  // From a context written "role.organization.space", split at the first and the last dot (the
  // organization may itself hold dots). MOX_E_FAIL, and nothing changed, when the text has fewer
  // than two dots, an empty part or a control character.
  static MOXResult SetSecurityContext(const char* iContext, const char* iUser = "");
  static void ClearSecurityParameters();
};
