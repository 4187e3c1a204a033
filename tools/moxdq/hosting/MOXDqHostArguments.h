#pragma once
#include <optional>
#include <string>

// The host arguments and security parameters that the plugin reads.
class MOXDqHostArguments {
 public:
  // The host argument "Url" as the plugin would read it (the environment variable Url when unset);
  // nothing when neither is set, an empty text when it is set empty.
  static std::optional<std::string> Url();
  static void SetUrl(const std::string& iUrl);
  // role.organization.space, already checked.
  static void SetSecurityContext(const std::string& iContext);
};
