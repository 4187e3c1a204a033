// attach: a stored result is attached to an object of the session.
#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqJsonLine.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  MOXDqCommandOptions::Result result;
  std::string object;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  // RESULT is declared before OBJECT, and CLI11 fills positional arguments in that order: attach
  // RESULT OBJECT.
  MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result);
  ioCommand
      .add_option("OBJECT", oOptions.object, std::string("the object to attach it to: ") + MOXDqCommandOptions::kObjectHelp)
      ->required();
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  // Bound by position: swapping the two string fields of Result would still compile and exchange
  // name and revision.
  const auto& [name, revision] = iOptions.result;
  const MOXBaseUnknown_var object = ioContext.Session().Object(iOptions.object);
  // The object is looked up and checked before Attach(), so a failure in either step ends the
  // command with nothing attached.
  MOXDqSession::CheckAttachable(object);
  ioContext.Services().Attach(object, MOXDqResultServices::NewResult(name, revision));
  // JSON carries the plain name, revision and physical id for scripts; the text line escapes name
  // and revision for the terminal.
  if (ioContext.Json())
    ioContext.Out() << MOXDqJsonLine()
                           .Add("name", name)
                           .Add("revision", revision)
                           .Add("attachedTo", MOXDqSession::PhysicalId(object))
                           .Text();
  else
    ioContext.Out() << "attached result " << MOXTextEscape::ForTerminal(name) << " revision " << MOXTextEscape::ForTerminal(revision)
                    << " to " << MOXDqSession::Describe(object) << "\n";
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Attach, "attach", "attach a result to an object", &Declare, &Run)
