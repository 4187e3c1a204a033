// tree: a stored result's report tree, rebuilt against a quality profile of the session.
#include <CLI/CLI.hpp>
#include <optional>

#include "MOXDictionary.h"
#include "MOXDqCheckWeights.h"
#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqEscape.h"
#include "MOXDqFailure.h"
#include "MOXDqReportTree.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXDqTreePrinter.h"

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

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  MOXDqSession& session = ioContext.Session();
  const MOXBaseUnknown_var attachedTo = session.Object(iOptions.attachedTo);
  std::optional<MOXDqSession::Profile> chosen;
  if (!iOptions.profile.empty()) chosen = session.FindProfile(iOptions.profile);
  MOXDqResultServices& services = ioContext.Services();
  const MOXIDesignQualityResult_var result = services.Fetch(iOptions.result.name, iOptions.result.revision, attachedTo,
                                                            MOXDqSession::Describe(attachedTo));

  MOXDqTreePrinter::Heading heading{MOXDqResultRow::From(result), {}, {}};
  MOXIQualityProfile_var profile;
  if (chosen) {
    heading.profileId = chosen->id;
    profile = MOXDqSession::LoadProfile(chosen->id);
  } else {
    heading.profileId = heading.result.profile;
    MOXBaseUnknown_var loaded;
    result->GetProfile(loaded);
    profile = MOXIQualityProfile_var(loaded);
  }
  // The result has been fetched by now: the request was sent, so this is no usage failure.
  if (!profile)
    throw MOXDqFailure::Operation("the session " + session.File().string() + " has no profile " +
                                  (heading.profileId.empty() ? std::string("for this result")
                                                             : MOXDqEscape::ForTerminal(heading.profileId)) +
                                  ": choose one with --profile");
  heading.profileName = profile->GetName().UTF8();

  const MOXIKweHierarchyObject_var root = services.BuildTree(result, profile);
  MOXUnicodeString content;
  result->GetDesignQualityResultContent(content);
  MOXDqCheckWeights weights(content.UTF8());
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
  const MOXDqReportTree tree = MOXDqReportTree::Copy(root, utilities, weights);
  if (ioContext.Json()) MOXDqTreePrinter::PrintJson(heading, tree, ioContext.Out());
  else MOXDqTreePrinter::PrintText(heading, tree, MOXDqTerminal(MOXDqTerminal::ColourWanted()), ioContext.Out());
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Tree, "tree", "rebuild a result's report tree against a quality profile and print it", &Declare, &Run)
