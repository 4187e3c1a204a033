// report: a stored result rebuilt against a profile, as a report in one of five formats.
#include <CLI/CLI.hpp>
#include <optional>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqJsonLine.h"
#include "MOXDqOutputFile.h"
#include "MOXDqReportHtml.h"
#include "MOXDqReportJson.h"
#include "MOXDqReportJunit.h"
#include "MOXDqReportSarif.h"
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
  ioCommand.add_option("--format", oOptions.format, "text (default), json, sarif, junit or html")
      ->check(CLI::IsMember({"text", "json", "sarif", "junit", "html"}));
  ioCommand.add_option("--output", oOptions.output, "write the report to this file instead of standard output (-: standard output)")
      ->type_name("FILE");
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  const std::string format = !iOptions.format.empty() ? iOptions.format : ioContext.Json() ? "json" : "text";
  MOXDqReportSource source(ioContext, iOptions.attachedTo, iOptions.profile);
  // A file that cannot be written is told before anything is asked of the server.
  std::optional<MOXDqOutputFile> file;
  if (!iOptions.output.empty() && iOptions.output != "-") file.emplace(iOptions.output);

  const MOXDqReport report = source.Build(source.Fetch(iOptions.result.name, iOptions.result.revision));

  std::ostream& out = file ? file->Stream() : ioContext.Out();
  if (format == "text") MOXDqReportText::Write(report, MOXDqReportStyle::Text(!file && MOXDqTerminal::ColourWanted()), true, out);
  else if (format == "json") MOXDqReportJson::Write(report, MOXDqReportStyle::Json(), out);
  else if (format == "sarif") MOXDqReportSarif::Write(report, MOXDqReportStyle::Json(), out);
  else if (format == "junit") MOXDqReportJunit::Write(report, out);
  else {
    std::vector<MOXDqReportHtml::Point> trend;
    for (const MOXDqReportSource::Entry& entry : source.History())
      trend.push_back({entry.name, entry.revision, entry.created, entry.score});
    MOXDqReportHtml::Write(report, trend, out);
  }
  if (!file) return 0;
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

}  // namespace

MOXDQ_DEFINE_COMMAND(Report, "report", "write a result's quality report: text, json, sarif, junit or html", &Declare, &Run)
