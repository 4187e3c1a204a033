#pragma once
// The "SecurityContext" header: role, organization and collaborative space.
#include <optional>
#include <string>
#include <string_view>

class MOXAuthoringSecurityContext {
 public:
  // Splits at the first and the last dot, so a role may hold dots of its own but the space may not.
  // Gives nothing unless all three parts are there and not empty.
  static std::optional<MOXAuthoringSecurityContext> Parse(std::string_view iHeader);

  const std::string& Role() const { return _role; }
  const std::string& Organization() const { return _organization; }
  const std::string& Space() const { return _space; }

 private:
  std::string _role;
  std::string _organization;
  std::string _space;
};
