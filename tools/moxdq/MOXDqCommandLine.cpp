#include "MOXDqCommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqEscape.h"

namespace {

constexpr const char* kObjectHelp = "a physical id or a PLM_ExternalID of the session";

void AddResultName(CLI::App& iCommand, MOXDqOptions& oOptions) {
  iCommand.add_option("RESULT", oOptions.resultName, "the result's name")->required();
  iCommand.add_option("--revision", oOptions.revision, "the result's revision")->capture_default_str();
}

void AddAttachedTo(CLI::App& iCommand, MOXDqOptions& oOptions) {
  iCommand
      .add_option("--on", oOptions.attachedTo,
                  std::string("the object the result is attached to, where it is fetched from: ") + kObjectHelp)
      ->required();
}

void AddQuery(CLI::App& iCommand, MOXDqOptions& oOptions) {
  iCommand.add_option("OBJECT", oOptions.object, std::string("the reference to query, or an element of --reference: ") + kObjectHelp)
      ->required();
  iCommand.add_option("--reference", oOptions.reference,
                      std::string("the reference that holds OBJECT; only results that mention OBJECT are listed: ") +
                          kObjectHelp);
  iCommand.add_option("--profile", oOptions.profile,
                      "only results made with this quality profile (its physical id or its name in the session)");
}

}  // namespace

std::optional<int> MOXDqCommandLine::Parse(int iArgc, const char* const* iArgv, MOXDqOptions& oOptions, std::ostream& iOut,
                                           std::ostream& iErr) {
  CLI::App app{"moxdq: store design quality results on a PLM authoring server and read them back.\n"
               "Objects are named by physical id or by PLM_ExternalID from the session file.\n"
               "Without --url (or the environment variable Url) a reference server runs inside moxdq.",
               "moxdq"};
  app.fallthrough();
  app.footer("Exit codes: 0 success; 1 an operation failed (the line on stderr says what, with the result\n"
             "code); 2 a usage error or bad input, in which case nothing was sent.\n"
             "Run moxdq COMMAND --help for the options of a command.");
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", MOXDQ_VERSION);

  app.add_option("--session", oOptions.session,
                 "session file: the product structure and the quality profiles (default: examples/session.json, "
                 "looked up next to the installed program, then in the source tree)")
      ->type_name("FILE");
  app.add_option("--url", oOptions.url, "address of the authoring server, e.g. http://127.0.0.1:8080 (default: "
                                        "the environment variable Url, else a server embedded in moxdq)")
      ->type_name("URL");
  app.add_option("--security-context", oOptions.securityContext,
                 "role.organization.space (default: MOXDQ_SECURITY_CONTEXT, else Designer.Local.Quality)")
      ->type_name("R.O.S");
  app.add_flag("--trace", oOptions.trace, "write the library's trace lines to stderr");
  app.add_flag("--json", oOptions.json, "print JSON for scripts instead of text");

  struct Entry {
    const char* name;
    const char* description;
    MOXDqCommand command;
  };
  static constexpr Entry kCommands[] = {
      {"create", "create a result on the server (and attach it with --attach)", MOXDqCommand::Create},
      {"attach", "attach a result to an object", MOXDqCommand::Attach},
      {"delete", "delete a result from the server", MOXDqCommand::Delete},
      {"list", "list the results attached to an object", MOXDqCommand::List},
      {"latest", "show the newest result attached to an object", MOXDqCommand::Latest},
      {"weight", "sum the check weights a result records (for its context, an object or an id)",
       MOXDqCommand::Weight},
      {"tree", "rebuild a result's report tree against a quality profile and print it", MOXDqCommand::Tree},
      {"serve", "run the reference authoring server in the foreground", MOXDqCommand::Serve},
      {"demo", "run the whole story on the embedded server with the examples", MOXDqCommand::Demo},
  };
  for (const Entry& entry : kCommands) {
    CLI::App* command = app.add_subcommand(entry.name, entry.description);
    command->callback([&oOptions, which = entry.command] { oOptions.command = which; });
  }

  CLI::App& create = *app.get_subcommand("create");
  create.add_option("--title", oOptions.title, "the result's title (default: its name)");
  create.add_option("--profile", oOptions.profile,
                    "the quality profile the checks ran with: its physical id or its name in the session");
  create.add_option("--content", oOptions.contentFile, "file holding the result content (JSON); - reads standard input")
      ->capture_default_str()
      ->type_name("FILE");
  create.add_option("--attach", oOptions.attach, std::string("also attach the new result to this object: ") + kObjectHelp);

  CLI::App& attach = *app.get_subcommand("attach");
  AddResultName(attach, oOptions);
  attach.add_option("OBJECT", oOptions.object, std::string("the object to attach it to: ") + kObjectHelp)->required();

  AddResultName(*app.get_subcommand("delete"), oOptions);
  AddQuery(*app.get_subcommand("list"), oOptions);
  AddQuery(*app.get_subcommand("latest"), oOptions);

  CLI::App& weight = *app.get_subcommand("weight");
  AddResultName(weight, oOptions);
  AddAttachedTo(weight, oOptions);
  CLI::Option* ofObject =
      weight.add_option("--object", oOptions.weightObject, std::string("the weight of this object: ") + kObjectHelp);
  CLI::Option* ofId = weight.add_option("--id", oOptions.weightId, "the weight of the elements whose path holds this id");
  CLI::Option* exact = weight.add_flag("--exact", oOptions.exact, "with --id: only the element whose physicalid is the id");
  CLI::Option* ofContext = weight.add_flag("--context")->description(
      "the weight of the result's context, the object of --on (default)");
  ofObject->excludes(ofId)->excludes(ofContext);
  ofId->excludes(ofContext);
  exact->needs(ofId);

  CLI::App& tree = *app.get_subcommand("tree");
  AddResultName(tree, oOptions);
  AddAttachedTo(tree, oOptions);
  tree.add_option("--profile", oOptions.profile,
                  "the quality profile to match: its physical id or its name in the session (default: the result's)");

  CLI::App& serve = *app.get_subcommand("serve");
  serve.add_option("--listen", oOptions.listen, "address to listen on")->capture_default_str();
  serve.add_option("--port", oOptions.port, "port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  serve.add_option("--database", oOptions.database,
                   "SQLite database file (default: $XDG_DATA_HOME/moxdq/authoring.sqlite, else "
                   "~/.local/share/moxdq/authoring.sqlite)");
  serve.add_option("--owner", oOptions.owner, "the user the server acts for (default: the account running it)");

  try {
    app.parse(iArgc, iArgv);
  } catch (const CLI::CallForHelp&) {
    iOut << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    iOut << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion&) {
    iOut << MOXDQ_VERSION << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    iErr << "moxdq: " << MOXDqEscape::ForTerminal(e.what()) << "\n" << "Run with --help for more information.\n";
    return 2;
  }
  if (app.get_subcommands().empty()) {
    iErr << "moxdq: no command given\nRun with --help for more information.\n";
    return 2;
  }
  if (weight.parsed()) {
    if (!oOptions.weightObject.empty()) oOptions.weightOf = MOXDqWeightOf::Object;
    else if (ofId->count() > 0) oOptions.weightOf = MOXDqWeightOf::Id;
  }
  return std::nullopt;
}
