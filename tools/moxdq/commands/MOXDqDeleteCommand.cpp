// delete: a result goes from the server.
#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqJsonLine.h"
#include "MOXDqResultServices.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  MOXDqCommandOptions::Result result;
};

void Declare(CLI::App& ioCommand, Options& oOptions) { MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result); }

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  const auto& [name, revision] = iOptions.result;
  // The result is named by an object made here from the name and revision alone; this command
  // fetches nothing first. The output below comes after the call, so an exception from it leaves
  // no line that claims a deletion.
  ioContext.Services().Delete(MOXDqResultServices::NewResult(name, revision));
  // The text form escapes both values for a terminal; the JSON line is handed them as typed.
  if (ioContext.Json())
    ioContext.Out() << MOXDqJsonLine().Add("name", name).Add("revision", revision).Add("deleted", true).Text();
  else
    ioContext.Out() << "deleted result " << MOXTextEscape::ForTerminal(name) << " revision "
                    << MOXTextEscape::ForTerminal(revision) << "\n";
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Delete, "delete", "delete a result from the server", &Declare, &Run)
