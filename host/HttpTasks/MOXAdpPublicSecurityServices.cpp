/*
 * Holds one set of four session texts for the whole process, and reads or replaces them together
 * under one mutex, so that a reader does not see a half-finished update. Setting from a context
 * splits the text first and then goes through the plain setter, which clearing uses too.
 */
#include "MOXAdpPublicSecurityServices.h"
#include <mutex>
#include <string>
#include <string_view>

#include "MOXSecurityContextText.h"

namespace {

struct SecurityParameters {
  std::mutex mutex;
  std::string user, organization, space, role;
};

SecurityParameters& Current() {
  static SecurityParameters parameters;
  return parameters;
}

}  // namespace

MOXResult MOXAdpPublicSecurityServices::GetSecurityParameters(const MOXString&, MOXString& oText1,
                                                              MOXString& oText2, MOXString& oText3,
                                                              MOXString& oText4) {
  SecurityParameters& current = Current();
  std::lock_guard lock(current.mutex);
  oText1 = current.user.c_str();
  oText2 = current.organization.c_str();
  oText3 = current.space.c_str();
  oText4 = current.role.c_str();
  return MOX_S_OK;
}

void MOXAdpPublicSecurityServices::SetSecurityParameters(const char* iUser, const char* iOrganization,
                                                         const char* iSpace, const char* iRole) {
  SecurityParameters& current = Current();
  std::lock_guard lock(current.mutex);
  // Null is turned into an empty text first, because assigning a null char pointer to a
  // std::string is undefined behaviour.
  current.user = iUser ? iUser : "";
  current.organization = iOrganization ? iOrganization : "";
  current.space = iSpace ? iSpace : "";
  current.role = iRole ? iRole : "";
}

MOXResult MOXAdpPublicSecurityServices::SetSecurityContext(const char* iContext, const char* iUser) {
  const auto parts = MOXSecurityContextText::Split(iContext ? iContext : "");
  if (!parts) return MOX_E_FAIL;
  // The setter takes the mutex itself, and std::mutex is not recursive, so the lock must not be
  // held at this call.
  SetSecurityParameters(iUser, parts->organization.c_str(), parts->space.c_str(), parts->role.c_str());
  return MOX_S_OK;
}

void MOXAdpPublicSecurityServices::ClearSecurityParameters() { SetSecurityParameters("", "", "", ""); }
