#pragma once
#include <iosfwd>
#include <optional>
#include "MOXDqOptions.h"

// The options and commands of moxdq (CLI11).
class MOXDqCommandLine {
 public:
  // Fills oOptions. Returns an exit code when the program should stop here: 0 after --help or
  // --version, 2 for a usage error (the message is on iErr); nothing when a command is to run.
  static std::optional<int> Parse(int iArgc, const char* const* iArgv, MOXDqOptions& oOptions, std::ostream& iOut,
                                  std::ostream& iErr);
};
