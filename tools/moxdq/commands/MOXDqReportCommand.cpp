// report: a stored result rebuilt against a profile, as a report in one of the formats of MOXDqReportFormat.
#include <CLI/CLI.hpp>
#include <optional>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqJsonLine.h"
#include "MOXDqOutputFile.h"
#include "MOXDqReportFormat.h"
#include "MOXDqReportSource.h"
#include "MOXDqReportStyle.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  MOXDqCommandOptions::Result result;
  std::string attachedTo;
  std::string profile;  // empty: the result's own
  std::string format;   // empty: json under --json, else text
  std::string output;   // empty or "-": standard output
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareResult(ioCommand, oOptions.result);
  MOXDqCommandOptions::DeclareAttachedTo(ioCommand, oOptions.attachedTo);
  ioCommand.add_option("--profile", oOptions.profile,
                       "the quality profile to rebuild against: its physical id or its name in the session (default: the result's)");
  ioCommand.add_option("--format", oOptions.format, MOXDqReportFormat::Listed() + " (default: text, or json under --json)")
      ->check(CLI::IsMember(MOXDqReportFormat::Names()));
  ioCommand.add_option("--output", oOptions.output, "write the report to this file instead of standard output (-: standard output)")
      ->type_name("FILE");
}

// The report is built in full before anything is written, so a failed fetch or rebuild leaves
// standard output without half a report. The same path serves both targets: an unset file means
// the report itself goes to standard output, a set one means standard output gets just a
// confirmation.
int Run(const Options& iOptions, MOXDqContext& ioContext) {
  // An explicit --format wins over --json. With --json --format text the report is text, and
  // --json then affects just the confirmation written after a file.
  const std::string format = !iOptions.format.empty() ? iOptions.format : ioContext.Json() ? "json" : "text";
  MOXDqReportSource source(ioContext, iOptions.attachedTo, iOptions.profile);
  // A file that cannot be written is told before anything is asked of the server.
  std::optional<MOXDqOutputFile> file;
  // Both an empty value and "-" leave file unset, and the code below tests file, not the option,
  // to tell the two targets apart.
  if (!iOptions.output.empty() && iOptions.output != "-") file.emplace(iOptions.output);

  const MOXDqReport report = source.Build(source.Fetch(iOptions.result.name, iOptions.result.revision));

  // Find is dereferenced without a null test: format is either a name that the IsMember check in
  // Declare let through or one of the literals json and text, so both literals must stay
  // registered formats.
  const MOXDqReportFormat& writer = *MOXDqReportFormat::Find(format);
  // A report that goes to a file is built without colour, whatever the terminal would accept.
  MOXDqReportOptions options = MOXDqReportStyle::Options(!file && MOXDqTerminal::ColourWanted());
  // The history is asked for just when the chosen format shows it, and after Fetch and Build have
  // run on the same source.
  if (writer.showsHistory)
    for (const MOXDqReportSource::Entry& entry : source.History())
      options.history.push_back({entry.name, entry.revision, entry.created, entry.score});
  writer.write(report, options, file ? file->Stream() : ioContext.Out());
  if (!file) return 0;
  // Reached when write has returned normally; an exception from it leaves the file uncommitted and
  // prints no confirmation.
  file->Commit();
  if (ioContext.Json()) {
    ioContext.Out() << MOXDqJsonLine()
                           .Add("name", report.heading.resultName)
                           .Add("revision", report.heading.revision)
                           .Add("format", format)
                           .Add("output", iOptions.output)
                           .Text();
  } else {
    ioContext.Out() << "wrote the " << format << " report of result " << MOXTextEscape::ForTerminal(report.heading.resultName)
                    << " revision " << MOXTextEscape::ForTerminal(report.heading.revision) << " to "
                    << MOXTextEscape::ForTerminal(iOptions.output) << "\n";
  }
  return 0;
}

// The string is static because the caller gets a bare pointer into it, which must stay valid after
// the return.
const char* Help() {
  static const std::string help = "write a result's quality report: " + MOXDqReportFormat::Listed();
  return help.c_str();
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Report, "report", Help(), &Declare, &Run)
