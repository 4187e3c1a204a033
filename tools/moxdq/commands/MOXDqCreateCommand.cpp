// create: a result from a content file, stored on the server and, with --attach, attached to an
// object. Creation and attachment are two calls, so that a failed attachment names the result that
// now exists unattached.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContent.h"
#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqJsonLine.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  std::string title;
  std::string profile;                // empty: none; else a physical id or a name in the session
  std::optional<std::string> content;  // unset: standard input, unless that is a terminal
  std::string attach;
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  ioCommand.add_option("--title", oOptions.title, "the result's title (default: its name)");
  ioCommand.add_option("--profile", oOptions.profile,
                       "the quality profile the checks ran with: its physical id or its name in the session");
  ioCommand
      .add_option_function<std::string>(
          "--content", [&oOptions](const std::string& iFile) { oOptions.content = iFile; },
          "file holding the result content (JSON); - reads standard input, the default when it is not a terminal")
      ->type_name("FILE");
  ioCommand.add_option("--attach", oOptions.attach,
                       std::string("also attach the new result to this object: ") + MOXDqCommandOptions::kObjectHelp);
}

// The content, from the file named or from standard input. Standard input that is a terminal is read
// only when asked for with "-", after a prompt: a forgotten --content must not wait silently.
std::string ReadContent(const std::optional<std::string>& iFile) {
  const bool terminal = isatty(STDIN_FILENO) == 1;
  if (!iFile && terminal)
    throw MOXDqFailure::Usage("no --content given and standard input is a terminal: give --content FILE, pipe the "
                              "content in, or give --content - to type it");
  if (iFile.value_or("-") == "-" && terminal)
    std::cerr << "moxdq: type the result content (JSON), then Ctrl-D on a line of its own" << std::endl;
  return MOXDqContent::Read(iFile.value_or("-"));
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  MOXDqSession& session = ioContext.Session();
  const std::string profile = iOptions.profile.empty() ? std::string() : session.FindProfile(iOptions.profile).id;
  const MOXBaseUnknown_var object = iOptions.attach.empty() ? MOXBaseUnknown_var() : session.Object(iOptions.attach);
  if (object) MOXDqSession::CheckAttachable(object);
  if (iOptions.title.find_first_of("\r\n") != std::string::npos)
    throw MOXDqFailure::Usage("the title must be one line of text");
  const std::string file = iOptions.content.value_or("-");
  const std::string content = ReadContent(iOptions.content);
  const std::string source = file == "-" ? "standard input" : file;
  if (const auto problem = MOXDqContent::Problem(content))
    throw MOXDqFailure::Usage("the content from " + source + " cannot be stored: " + *problem);

  MOXDqResultServices& services = ioContext.Services();
  std::string title = iOptions.title;
  const MOXIDesignQualityResult_var result = services.Create(title, profile, MOXDqContent::Compact(content));
  MOXUnicodeString name;
  result->GetName(name);
  ioContext.NoteCreated(name.UTF8());
  if (object) services.Attach(object, result, "created result " + name.UTF8() + " revision A but could not attach it");
  std::ostream& out = ioContext.Out();
  if (ioContext.Json()) {
    out << MOXDqJsonLine()
               .Add("name", name.UTF8())
               .Add("revision", std::string("A"))
               .Add("title", title)
               .Add("profile", profile.empty() ? std::nullopt : std::optional<std::string>(profile))
               .Add("attachedTo", object ? std::optional<std::string>(MOXDqSession::PhysicalId(object)) : std::nullopt)
               .Text();
    return 0;
  }
  out << "created result " << MOXTextEscape::ForTerminal(name.UTF8()) << " revision A \"" << MOXTextEscape::ForTerminal(title) << "\"\n";
  if (object) out << "attached it to " << MOXDqSession::Describe(object) << "\n";
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Create, "create", "create a result on the server (and attach it with --attach)", &Declare, &Run)
