// demo: the whole story on the example session, each step's command line printed and then run.
#include <CLI/CLI.hpp>

#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXDqDemo.h"

namespace {

struct Options {};

void Declare(CLI::App&, Options&) {}

int Run(const Options&, MOXDqContext& ioContext) { return MOXDqDemo(ioContext).Run(); }

}  // namespace

MOXDQ_DEFINE_COMMAND(Demo, "demo", "run the whole story on the embedded server with the examples", &Declare, &Run)
