#pragma once
#include <optional>
#include <string>

// The options every command takes, before or after its name. A setting given with an empty value is
// kept as given, so that it is refused instead of falling back silently to the default.
struct MOXDqGlobalOptions {
  std::optional<std::string> session;          // unset: the default lookup
  std::optional<std::string> url;              // unset: host argument "Url", else the embedded server
  std::optional<std::string> securityContext;  // unset: MOXDQ_SECURITY_CONTEXT, else the default
  bool trace = false;
  bool json = false;
};
