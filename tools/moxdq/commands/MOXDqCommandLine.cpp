/*
 * Turns the arguments into the global options, a command name and the function that runs it.
 * Parse() finds the command word by its own scan, so that an unknown one gets a suggestion, then
 * builds a Line, the CLI11 app with the table's commands declared on it, and lets it parse.
 * PrintHelp() builds the same app just for its texts, while AsksForJson() scans without it. The
 * scans and the declarations share kValued, so they agree on which global options take a value.
 */
#include "MOXDqCommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "MOXDqCommandTable.h"
#include "MOXDqFailure.h"
#include "MOXDqSuggestion.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

// The global options that take a value.
struct Valued {
  const char* name;
  const char* type;
  const char* help;
  // The field that receives the value, so that one loop can declare every row.
  std::optional<std::string> MOXDqGlobalOptions::*member;
};
const Valued kValued[] = {
    {"--session", "FILE",
     "session file: the product structure and the quality profiles (default: examples/session.json, looked up next "
     "to the installed program, then in the source tree)",
     &MOXDqGlobalOptions::session},
    {"--url", "URL",
     "address of the authoring server, e.g. http://127.0.0.1:8080; moxdq appends the service path (default: the host "
     "argument Url, else a server embedded in moxdq)",
     &MOXDqGlobalOptions::url},
    {"--security-context", "R.O.S", "role.organization.space (default: MOXDQ_SECURITY_CONTEXT, else Designer.Local.Quality)",
     &MOXDqGlobalOptions::securityContext},
};

bool TakesValue(const std::string& iArgument) {
  // Matches the bare name only: "--session=FILE" carries its value itself, and the argument after
  // it must not be skipped.
  return std::any_of(std::begin(kValued), std::end(kValued), [&](const Valued& v) { return iArgument == v.name; });
}

void DeclareGlobal(CLI::App& ioApp, MOXDqGlobalOptions& oGlobal) {
  for (const Valued& valued : kValued)
    ioApp
        .add_option_function<std::string>(
            valued.name, [&oGlobal, member = valued.member](const std::string& iValue) { oGlobal.*member = iValue; },
            valued.help)
        ->type_name(valued.type);
  ioApp.add_flag("--trace", oGlobal.trace, "write the library's trace lines to stderr");
  ioApp.add_flag("--json", oGlobal.json, "print JSON for scripts instead of text; errors too, on stderr");
}

// The app with every command of the table; the run of each command, by the subcommand that declares it.
struct Line {
  CLI::App app{"moxdq: store design quality results on a PLM authoring server and read them back.\n"
               "Objects are named by physical id or by PLM_ExternalID from the session file.\n"
               "Without --url (or the host argument Url) a reference server runs inside moxdq.",
               "moxdq"};
  MOXDqGlobalOptions global;
  // The pointers lead to subcommands that app owns, and the callbacks in app refer to global, so
  // the three live and end together.
  std::vector<std::pair<CLI::App*, MOXDqCommand::Run>> runs;

  Line() {
    // Lets a global option stand after the command's name. Subcommands inherit the setting when
    // they are added, so it comes before the loop.
    app.fallthrough();
    app.footer("Exit codes: 0 success; 1 an operation failed (the line on stderr says what, with the result\n"
               "code); 2 a usage error or bad input, in which case nothing was sent; 3 gate: a condition\n"
               "of the quality gate does not hold.\n"
               "Run moxdq help COMMAND for the options of a command.");
    // Zero is allowed so that a line without a command reaches the message at the end of Parse().
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", MOXDQ_VERSION);
    DeclareGlobal(app, global);
    for (const MOXDqCommand* command : MOXDqCommandTable::All()) {
      CLI::App* subcommand = app.add_subcommand(command->name, command->help);
      runs.emplace_back(subcommand, command->declare(*subcommand));
      // Shown in every command's help; bound to the same options as the program's own.
      DeclareGlobal(*subcommand->add_option_group("Global options"), global);
    }
  }
};

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const MOXDqCommand* command : MOXDqCommandTable::All()) names.emplace_back(command->name);
  return names;
}

MOXDqFailure UnknownCommand(const std::string& iName) {
  const std::string shown = MOXTextEscape::ForTerminal(iName);
  // The search uses the name as typed; only the escaped copy goes into the message.
  if (const auto near = MOXDqSuggestion::Nearest(iName, CommandNames()))
    return MOXDqFailure::Usage("unknown command '" + shown + "'; did you mean '" + *near + "'?");
  return MOXDqFailure::Usage("unknown command '" + shown + "' (moxdq help lists the commands)");
}

// The first argument that is neither an option nor an option's value: the command's name, if any.
std::optional<std::string> FirstWord(const std::vector<std::string>& iArguments) {
  for (std::size_t i = 0; i < iArguments.size(); ++i) {
    const std::string& argument = iArguments[i];
    // After "--" the next argument is the word even if it starts with a dash.
    if (argument == "--") return i + 1 < iArguments.size() ? std::optional(iArguments[i + 1]) : std::nullopt;
    // An empty argument counts as a word; testing it first also guards argument[0].
    if (argument.empty() || argument[0] != '-') return argument;
    // For "--session f.json attach" this steps over f.json, and attach is found.
    if (TakesValue(argument)) ++i;
  }
  return std::nullopt;
}

// CLI11's words, on one line, with where to look.
std::string UsageLine(const CLI::ParseError& iError, const std::optional<std::string>& iCommand) {
  std::string text = iError.what();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text + " (see moxdq help" + (iCommand ? " " + *iCommand : std::string()) + ")";
}

}  // namespace

std::optional<MOXDqCommandLine::Parsed> MOXDqCommandLine::Parse(const std::vector<std::string>& iArguments,
                                                                std::ostream& oOut) {
  const std::optional<std::string> word = FirstWord(iArguments);
  // Without a word, as for a lone --help, the check is passed over and CLI11 decides.
  if (word && !MOXDqCommandTable::Find(*word)) throw UnknownCommand(*word);
  Line line;
  // The help and version exceptions derive from ParseError in CLI11, so their handlers must come
  // before the general one, or asking for help would end as a usage error.
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(iArguments.rbegin(), iArguments.rend());
    line.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    oOut << line.app.help();
    return std::nullopt;
  } catch (const CLI::CallForAllHelp&) {
    oOut << line.app.help("", CLI::AppFormatMode::All);
    return std::nullopt;
  } catch (const CLI::CallForVersion&) {
    oOut << MOXDQ_VERSION << "\n";
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw MOXDqFailure::Usage(UsageLine(error, word));
  }
  // At most one subcommand is parsed. Its run can leave Line because it shares ownership of its
  // options object, and the global options are copied.
  for (auto& [subcommand, run] : line.runs)
    if (subcommand->parsed()) return Parsed{line.global, subcommand->get_name(), std::move(run)};
  throw MOXDqFailure::Usage("no command given (moxdq help lists the commands)");
}

void MOXDqCommandLine::PrintHelp(const std::string& iCommand, std::ostream& oOut) {
  Line line;
  if (iCommand.empty()) {
    oOut << line.app.help();
    return;
  }
  // Checked first because get_subcommand() throws CLI11's own error for a name it lacks.
  if (!MOXDqCommandTable::Find(iCommand)) throw UnknownCommand(iCommand);
  // The app's name is passed as prefix, so the usage line reads "moxdq attach".
  oOut << line.app.get_subcommand(iCommand)->help(line.app.get_name());
}

bool MOXDqCommandLine::AsksForJson(const std::vector<std::string>& iArguments) {
  for (std::size_t i = 0; i < iArguments.size(); ++i) {
    if (iArguments[i] == "--") return false;
    if (iArguments[i] == "--json") return true;
    // In "--session --json" the second argument is the value of the first, not a request for JSON.
    if (TakesValue(iArguments[i])) ++i;
  }
  return false;
}
