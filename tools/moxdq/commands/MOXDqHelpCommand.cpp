// help [COMMAND]: the help of moxdq, or of one command.
#include <CLI/CLI.hpp>

#include "MOXDqCommand.h"
#include "MOXDqCommandLine.h"
#include "MOXDqContext.h"

namespace {

struct Options {
  std::string command;  // empty: moxdq's own help
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  ioCommand.add_option("COMMAND", oOptions.command, "the command to show the options of");
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  MOXDqCommandLine::PrintHelp(iOptions.command, ioContext.Out());
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Help, "help", "show the commands, or the options of one command", &Declare, &Run)
