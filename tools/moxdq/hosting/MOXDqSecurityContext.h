#pragma once
#include <string>

struct MOXDqGlobalOptions;

// The security context the requests carry: role.organization.space.
class MOXDqSecurityContext {
 public:
  // What the embedded server and a server given by --url get when nothing else is said.
  static constexpr const char* kDefault = "Designer.Local.Quality";

  // --security-context, else MOXDQ_SECURITY_CONTEXT, else the default. A context that is given but
  // empty, or that does not read role.organization.space (three non-empty parts, no control
  // characters), is a usage failure; the message never repeats the context.
  static std::string Resolve(const MOXDqGlobalOptions& iOptions);
};
