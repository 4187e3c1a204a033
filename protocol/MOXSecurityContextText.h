#pragma once
// The security context a request carries, written role.organization.space. One rule for every side:
// split at the first and the last dot (the organization may hold dots of its own, the role and the
// space may not), and take it only when all three parts are there, none is empty and no byte is a
// control character (which would end or split the header line that carries it).
#include <optional>
#include <string>
#include <string_view>

namespace MOXSecurityContextText {

struct Parts {
  std::string role;
  std::string organization;
  std::string space;
};

// The three parts, or nothing when the text breaks the rule.
std::optional<Parts> Split(std::string_view iText);
bool IsWellFormed(std::string_view iText);
// The text of the three parts, as the header carries it; the parts are not checked.
std::string Join(std::string_view iRole, std::string_view iOrganization, std::string_view iSpace);
// The same text appended to ioText, room for it taken once (a header line built around it).
void AppendJoined(std::string& ioText, std::string_view iRole, std::string_view iOrganization, std::string_view iSpace);

}  // namespace MOXSecurityContextText
