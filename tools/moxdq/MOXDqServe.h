#pragma once
#include <iosfwd>

struct MOXDqOptions;

// serve: the reference authoring server in the foreground until SIGINT or SIGTERM.
class MOXDqServe {
 public:
  static int Run(const MOXDqOptions& iOptions, std::ostream& oOut);
};
