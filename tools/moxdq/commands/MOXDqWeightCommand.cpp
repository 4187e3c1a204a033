// weight: the check weights a stored result records, for its context, an object or an id.
#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqJsonLine.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"

namespace {

// Prints the sum of the check weights a stored result records for one of three targets. The option
// callbacks in Declare store the target's kind along with its value. Run resolves the objects
// through the session, fetches the result, and lets the kind choose which weight the services
// compute.
enum class Of { Context, Object, Id };

struct Options {
  MOXDqCommandOptions::Result result;
  std::string attachedTo;
  Of of = Of::Context;
  std::string object;
  std::string id;
  bool exact = false;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result);
  MOXDqCommandOptions::DeclareAttachedTo(ioCommand, oOptions.attachedTo);
  // The callback sets kind and value together, so Run need not guess the kind from which string is
  // filled. It keeps a reference to the options, which must outlive the parsing.
  CLI::Option* ofObject = ioCommand.add_option_function<std::string>(
      "--object",
      [&oOptions](const std::string& iObject) {
        oOptions.of = Of::Object;
        oOptions.object = iObject;
      },
      std::string("the weight of this object: ") + MOXDqCommandOptions::kObjectHelp);
  CLI::Option* ofId = ioCommand.add_option_function<std::string>(
      "--id",
      [&oOptions](const std::string& iId) {
        oOptions.of = Of::Id;
        oOptions.id = iId;
      },
      "the weight of the elements whose path holds this id");
  CLI::Option* exact =
      ioCommand.add_flag("--exact", oOptions.exact, "with --id: only the element whose physicalid is the id");
  // Bound to no variable: Context is already the default, and the flag only states it and takes
  // part in the exclusions below.
  CLI::Option* ofContext =
      ioCommand.add_flag("--context")->description("the weight of the result's context, the object of --on (default)");
  // These three pairs leave at most one target on a command line.
  ofObject->excludes(ofId)->excludes(ofContext);
  ofId->excludes(ofContext);
  exact->needs(ofId);
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  // Relies on the result option having exactly two members, name first; a third would stop this
  // from compiling.
  const auto& [name, revision] = iOptions.result;
  MOXDqSession& session = ioContext.Session();
  const MOXBaseUnknown_var attachedTo = session.Object(iOptions.attachedTo);
  // Only --object names a second object; for the other kinds the handle stays empty and is not
  // used.
  const MOXBaseUnknown_var object = iOptions.of == Of::Object ? session.Object(iOptions.object) : MOXBaseUnknown_var();
  MOXDqResultServices& services = ioContext.Services();
  const MOXIDesignQualityResult_var result = services.Fetch(name, revision, attachedTo, MOXDqSession::Describe(attachedTo));
  int weight = 0;
  std::string of;
  // A new kind needs its own case here, or the weight printed would be the initial 0.
  switch (iOptions.of) {
    case Of::Context:
      // A listed result comes without context: its context is the object it is attached to.
      result->SetContext(attachedTo);
      // ContextWeight is given the result alone, so the context has to be set before this call.
      weight = services.ContextWeight(result);
      of = MOXDqSession::PhysicalId(attachedTo);
      break;
    case Of::Object:
      weight = services.ObjectWeight(result, object);
      // The JSON output names the object by its physical id, whatever form was typed; for --id it
      // repeats the id as given.
      of = MOXDqSession::PhysicalId(object);
      break;
    case Of::Id:
      weight = services.ElementWeight(result, iOptions.id, iOptions.exact);
      of = iOptions.id;
      break;
  }
  if (ioContext.Json())
    ioContext.Out() << MOXDqJsonLine()
                           .Add("name", name)
                           .Add("revision", revision)
                           .Add("of", of)
                           .Add("exact", iOptions.exact)
                           .Add("weight", weight)
                           .Text();
  else ioContext.Out() << weight << "\n";
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Weight, "weight", "sum the check weights a result records (for its context, an object or an id)", &Declare, &Run)
