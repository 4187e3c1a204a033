#include "MOXAdpPublicSecurityServices.h"
#include <mutex>
#include <string>
#include <string_view>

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
  current.user = iUser ? iUser : "";
  current.organization = iOrganization ? iOrganization : "";
  current.space = iSpace ? iSpace : "";
  current.role = iRole ? iRole : "";
}

MOXResult MOXAdpPublicSecurityServices::SetSecurityContext(const char* iContext, const char* iUser) {
  const std::string_view context = iContext ? iContext : "";
  const std::size_t first = context.find('.');
  const std::size_t last = context.rfind('.');
  if (first == std::string_view::npos || first == last) return MOX_E_FAIL;
  const std::string role(context.substr(0, first));
  const std::string organization(context.substr(first + 1, last - first - 1));
  const std::string space(context.substr(last + 1));
  SetSecurityParameters(iUser, organization.c_str(), space.c_str(), role.c_str());
  return MOX_S_OK;
}

void MOXAdpPublicSecurityServices::ClearSecurityParameters() { SetSecurityParameters("", "", "", ""); }
