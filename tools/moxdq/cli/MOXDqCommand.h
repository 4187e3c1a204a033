#pragma once
#include <functional>
#include <memory>

namespace CLI {
class App;
}
class MOXDqContext;

// One moxdq command: its name, its line of help, the options it declares on its own subcommand and
// what it runs. Each command lives in a file of its own under commands/ and is registered by one line
// in commands/MOXDqCommandList.def.
struct MOXDqCommand {
  // Runs the command with what the command line put into its options; the exit code. Failures
  // arrive as MOXDqFailure.
  using Run = std::function<int(MOXDqContext&)>;
  // Declares the options on the command's subcommand, bound to a new options object, and gives the run
  // that reads the same object.
  using Declare = std::function<Run(CLI::App&)>;

  const char* name;
  const char* help;
  Declare declare;

  // A command whose options are one struct: iOptions declares them, iRun runs with them.
  template <class Options>
  static MOXDqCommand Make(const char* iName, const char* iHelp, void (*iOptions)(CLI::App&, Options&),
                           int (*iRun)(const Options&, MOXDqContext&)) {
    return {iName, iHelp, [iOptions, iRun](CLI::App& ioCommand) -> Run {
              auto options = std::make_shared<Options>();
              iOptions(ioCommand, *options);
              return [options, iRun](MOXDqContext& ioContext) { return iRun(*options, ioContext); };
            }};
  }
};

// Defines `const MOXDqCommand& MOXDq<Name>Command()`, the descriptor that commands/MOXDqCommandList.def
// registers, from the command's name, help, options and run.
#define MOXDQ_DEFINE_COMMAND(Name, iName, iHelp, iDeclare, iRun)                               \
  const MOXDqCommand& MOXDq##Name##Command() {                                                 \
    static const MOXDqCommand command = MOXDqCommand::Make(iName, iHelp, iDeclare, iRun);     \
    return command;                                                                            \
  }
