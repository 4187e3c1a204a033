#pragma once
#include <string>

namespace CLI {
class App;
}
class MOXDqContext;

// list and latest: the results attached to an object, or those of a reference that mention an element.
class MOXDqQuery {
 public:
  struct Options {
    std::string object;
    std::string reference;  // empty: OBJECT is the reference queried
    std::string profile;    // empty: any; else a profile's physical id or name in the session
  };
  static void Declare(CLI::App& ioCommand, Options& oOptions);
  // The exit code.
  static int Run(const Options& iOptions, MOXDqContext& ioContext, bool iLatestOnly);
};
