#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>
#include "MOXDqCommand.h"
#include "MOXDqGlobalOptions.h"

// The command line of moxdq (CLI11): the global options, then one command of the command table with
// its own options.
class MOXDqCommandLine {
 public:
  struct Parsed {
    MOXDqGlobalOptions global;
    std::string command;
    MOXDqCommand::Run run;
  };

  // The arguments after the program's name. Nothing when the line asked for --help or --version,
  // which are printed on oOut; a usage error (an unknown command, with a suggestion when one is near)
  // arrives as MOXDqFailure.
  static std::optional<Parsed> Parse(const std::vector<std::string>& iArguments, std::ostream& oOut);

  // The help of one command, or of moxdq when iCommand is empty; an unknown command is a usage error.
  static void PrintHelp(const std::string& iCommand, std::ostream& oOut);

  // Whether the arguments ask for --json, read without parsing them, so that even a line that does
  // not parse gets its error as JSON.
  static bool AsksForJson(const std::vector<std::string>& iArguments);
};
