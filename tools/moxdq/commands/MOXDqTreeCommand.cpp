// tree: a stored result's report tree, rebuilt against a quality profile of the session.
#include <CLI/CLI.hpp>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqReportSource.h"
#include "MOXDqReportStyle.h"
#include "MOXDqReportText.h"
#include "MOXDqReportTreeJson.h"
#include "MOXDqTerminal.h"

namespace {

struct Options {
  MOXDqCommandOptions::Result result;
  std::string attachedTo;
  std::string profile;  // empty: the result's own
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result);
  MOXDqCommandOptions::DeclareAttachedTo(ioCommand, oOptions.attachedTo);
  ioCommand.add_option("--profile", oOptions.profile,
                       "the quality profile to match: its physical id or its name in the session (default: the result's)");
}

// The fetch and the rebuild come before any output, so a failure in either prints no partial tree.
// The result is looked up by name and revision among those attached to the object given.
int Run(const Options& iOptions, MOXDqContext& ioContext) {
  MOXDqReportSource source(ioContext, iOptions.attachedTo, iOptions.profile);
  const MOXDqReport report = source.Build(source.Fetch(iOptions.result.name, iOptions.result.revision));
  // One options object serves both writers, so what is set here applies to the JSON tree as well
  // as to the text.
  MOXDqReportOptions options = MOXDqReportStyle::Options(MOXDqTerminal::ColourWanted());
  // Overrides what MOXDqReportStyle chose: this command asks for the tree without scores, unlike
  // report, which leaves that setting alone.
  options.scores = false;
  if (ioContext.Json()) MOXDqReportTreeJson::Write(report, options, ioContext.Out());
  else MOXDqReportText::Write(report, options, ioContext.Out());
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Tree, "tree", "rebuild a result's report tree against a quality profile and print it", &Declare, &Run)
