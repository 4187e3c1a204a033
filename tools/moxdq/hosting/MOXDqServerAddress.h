#pragma once
#include <optional>
#include <string>

// The address of an authoring server as a user gives it: scheme, host, optional port and optional
// path prefix, to which the library appends the service path. Checked before anything is sent; the
// address itself is never repeated in a message (it may carry user:password@).
class MOXDqServerAddress {
 public:
  // What is wrong with the address, as the end of a sentence ("is empty", "has a port above 65535"),
  // or nothing when the library can use it.
  static std::optional<std::string> Problem(const std::string& iUrl);
  // Without a final "/": the library appends the service path as it stands ("host/" would give
  // "host//kpi/...").
  static std::string Normal(const std::string& iUrl);
};
