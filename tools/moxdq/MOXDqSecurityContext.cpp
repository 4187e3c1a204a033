#include "MOXDqSecurityContext.h"

#include <algorithm>
#include <cstdlib>

#include "MOXDqFailure.h"
#include "MOXDqOptions.h"

bool MOXDqSecurityContext::IsWellFormed(const std::string& iContext) {
  const bool control = std::any_of(iContext.begin(), iContext.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  const std::size_t first = iContext.find('.');
  const std::size_t last = iContext.rfind('.');
  // Split at the first and the last dot, as the server does.
  return !control && first != std::string::npos && first != last && first > 0 && last + 1 < iContext.size() &&
         last > first + 1;
}

std::string MOXDqSecurityContext::Resolve(const MOXDqOptions& iOptions) {
  std::string context = iOptions.securityContext;
  const char* source = "--security-context";
  if (context.empty()) {
    const char* fromEnvironment = std::getenv("MOXDQ_SECURITY_CONTEXT");
    context = fromEnvironment ? fromEnvironment : "";
    source = "MOXDQ_SECURITY_CONTEXT";
  }
  if (context.empty()) return kDefault;
  if (!IsWellFormed(context))
    throw MOXDqFailure::Usage(std::string("the security context of ") + source +
                              " must read role.organization.space, three non-empty parts");
  return context;
}
