/*
 * Cuts the header at its first and last dot, leaving dots between them in the organization:
 * "a.b.c.d" gives "a", "b.c" and "d".
 */
#include "MOXAuthoringSecurityContext.h"

std::optional<MOXAuthoringSecurityContext> MOXAuthoringSecurityContext::Parse(std::string_view iHeader) {
  const auto first = iHeader.find('.');
  const auto last = iHeader.rfind('.');
  // Equal positions mean a single dot, too few for three parts.
  if (first == std::string_view::npos || first == last) return std::nullopt;
  MOXAuthoringSecurityContext context;
  context._role = iHeader.substr(0, first);
  context._organization = iHeader.substr(first + 1, last - first - 1);
  context._space = iHeader.substr(last + 1);
  if (context._role.empty() || context._organization.empty() || context._space.empty()) return std::nullopt;
  return context;
}
