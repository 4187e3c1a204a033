/*
 * Picks the security context from the option, then the environment, then kDefault, and checks the
 * form of the first two.
 */
#include "MOXDqSecurityContext.h"

#include <cstdlib>

#include "MOXDqFailure.h"
#include "MOXDqOptions.h"
#include "MOXSecurityContextText.h"

std::string MOXDqSecurityContext::Resolve(const MOXDqOptions& iOptions) {
  std::string context = iOptions.securityContext;
  const char* source = "--security-context";
  if (context.empty()) {
    const char* fromEnvironment = std::getenv("MOXDQ_SECURITY_CONTEXT");
    context = fromEnvironment ? fromEnvironment : "";
    // Remembers where the text came from, so that a malformed one is blamed on the right setting.
    source = "MOXDQ_SECURITY_CONTEXT";
  }
  if (context.empty()) return kDefault;
  if (!MOXSecurityContextText::IsWellFormed(context))
    throw MOXDqFailure::Usage(std::string("the security context of ") + source +
                              " must read role.organization.space, three non-empty parts");
  return context;
}
