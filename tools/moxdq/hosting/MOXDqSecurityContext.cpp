/*
 * Takes the first source that speaks and checks it before any request carries it; source remembers
 * which one spoke, so that a failure can name it without quoting the value.
 */
#include "MOXDqSecurityContext.h"

#include <cstdlib>

#include "MOXDqFailure.h"
#include "MOXDqGlobalOptions.h"
#include "MOXSecurityContextText.h"

std::string MOXDqSecurityContext::Resolve(const MOXDqGlobalOptions& iOptions) {
  std::optional<std::string> context = iOptions.securityContext;
  const char* source = "--security-context";
  if (!context) {
    const char* fromEnvironment = std::getenv("MOXDQ_SECURITY_CONTEXT");
    // Only an unset variable takes the default; one set to nothing goes on and is refused below.
    if (!fromEnvironment) return kDefault;
    context = fromEnvironment;
    source = "MOXDQ_SECURITY_CONTEXT";
  }
  if (context->empty())
    throw MOXDqFailure::Usage(std::string("the security context of ") + source +
                              " is empty: it must read role.organization.space");
  if (!MOXSecurityContextText::IsWellFormed(*context))
    throw MOXDqFailure::Usage(std::string("the security context of ") + source +
                              " must read role.organization.space, three non-empty parts");
  return *context;
}
