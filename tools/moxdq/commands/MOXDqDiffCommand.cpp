// diff: what changed between two results of one object, check by check and node by node.
#include <CLI/CLI.hpp>
#include <optional>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqReportDiff.h"
#include "MOXDqReportSource.h"
#include "MOXDqReportStyle.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"

namespace {

// Compares two stored results and prints what changed between them, as text or JSON. The options
// bound in Declare tell Run to pick the pair either by name and revision or as the last two of the
// attached list. Run then rebuilds a report from each and hands both to MOXDqReportDiff::Compare.
// A single MOXDqReportSource serves both sides, so --on and --profile apply to the two alike.
struct Options {
  std::string oldName;
  std::string newName;
  std::string oldRevision = "A";
  std::string newRevision = "A";
  bool latestTwo = false;
  std::string attachedTo;
  std::string profile;  // empty: each result's own
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  CLI::Option* oldName = ioCommand.add_option("OLD", oOptions.oldName, "the earlier result's name");
  CLI::Option* newName = ioCommand.add_option("NEW", oOptions.newName, "the later result's name");
  ioCommand.add_option("--old-revision", oOptions.oldRevision, "OLD's revision")->capture_default_str();
  ioCommand.add_option("--new-revision", oOptions.newRevision, "NEW's revision")->capture_default_str();
  CLI::Option* latestTwo =
      ioCommand.add_flag("--latest-two", oOptions.latestTwo, "compare the two newest results attached to --on");
  // The parser refuses the flag together with either name, so Run never has to weigh one choice
  // against the other.
  latestTwo->excludes(oldName)->excludes(newName);
  MOXDqCommandOptions::DeclareAttachedTo(ioCommand, oOptions.attachedTo);
  ioCommand.add_option("--profile", oOptions.profile,
                       "rebuild both against this quality profile: its physical id or its name in the session (default: "
                       "each result's own); with --latest-two, only results made with it count");
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  // The names cannot be marked as required, because --latest-two replaces them. Their absence is
  // therefore tested here, and a single name is refused too.
  if (!iOptions.latestTwo && (iOptions.oldName.empty() || iOptions.newName.empty()))
    throw MOXDqFailure::Usage("diff needs OLD and NEW, or --latest-two");
  MOXDqReportSource source(ioContext, iOptions.attachedTo, iOptions.profile);
  MOXIDesignQualityResult_var older, newer;
  if (iOptions.latestTwo) {
    const std::vector<MOXIDesignQualityResult_var> attached = source.Attached();
    if (attached.size() < 2)
      throw MOXDqFailure::Operation(std::to_string(attached.size()) + " result" + (attached.size() == 1 ? " is" : "s are") +
                                    " attached to " + source.On() + ": a diff needs two");
    // The end of the list is taken as the newest: of three results, indexes 1 and 2 are compared.
    // The size test above also keeps this unsigned subtraction from wrapping around.
    older = attached[attached.size() - 2];
    newer = attached.back();
  } else {
    older = source.Fetch(iOptions.oldName, iOptions.oldRevision);
    newer = source.Fetch(iOptions.newName, iOptions.newRevision);
  }
  // One report at a time is rebuilt; the diff keeps only what changed.
  const MOXDqReport before = source.Build(older);
  const MOXDqReportDiff diff = MOXDqReportDiff::Compare(before, source.Build(newer));
  if (ioContext.Json()) diff.WriteJson(MOXDqReportStyle::Json(), ioContext.Out());
  else diff.WriteText(MOXDqReportStyle::Text(MOXDqTerminal::ColourWanted()), ioContext.Out());
  // Differences do not change the exit code; the gate command is the one that fails on new
  // failures.
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Diff, "diff", "what changed between two results of an object: newly failed, fixed, still failing, new, gone",
                     &Declare, &Run)
