// demo: the whole story on the example session, each step's command line printed and then run.
#include <CLI/CLI.hpp>

#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXDqDemo.h"

namespace {

struct Options {
  bool keep = false;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  ioCommand.add_flag("--keep", oOptions.keep,
                     "keep the result the demo makes (for `moxdq ui`) instead of deleting it at the end");
}

int Run(const Options& iOptions, MOXDqContext& ioContext) { return MOXDqDemo(ioContext, iOptions.keep).Run(); }

}  // namespace

MOXDQ_DEFINE_COMMAND(Demo, "demo", "run the whole story on the embedded server with the examples", &Declare, &Run)
