/*
 * Wraps the process-wide host argument for the server address and the security context setter in
 * standard strings, and turns a rejected context into a usage failure.
 */
#include "MOXDqHostArguments.h"

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXDqFailure.h"

std::optional<std::string> MOXDqHostArguments::Url() {
  int found = 0;
  MOXSysTSUnicodeString value;
  HLMSysTSGetArg("Url", found, value);
  // The found flag, not the text, tells unset from empty.
  if (!found) return std::nullopt;
  return std::string(value.ConvertToChar());
}

void MOXDqHostArguments::SetUrl(const std::string& iUrl) { HLMSysTSSetArg("Url", iUrl.c_str()); }

void MOXDqHostArguments::SetSecurityContext(const std::string& iContext) {
  if (MOXFailed(MOXAdpPublicSecurityServices::SetSecurityContext(iContext.c_str())))
    throw MOXDqFailure::Usage("the security context must read role.organization.space");
}
