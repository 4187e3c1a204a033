// history: every result attached to an object, oldest first, with its score.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/prettywriter.h>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqReportSource.h"
#include "MOXDqResultServices.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {
  std::string object;
  std::string profile;  // empty: every result, each against its own
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  ioCommand.add_option("OBJECT", oOptions.object, std::string("the object whose results to show: ") +
                                                      MOXDqCommandOptions::kObjectHelp)
      ->required();
  ioCommand.add_option("--profile", oOptions.profile,
                       "only results made with this quality profile, rebuilt against it (its physical id or its name "
                       "in the session)");
}

// A dash stands for a missing score, so that it is not mistaken for 0 percent.
std::string Score(const std::optional<double>& iScore) { return iScore ? MOXDqReport::Percent(*iScore) : "-"; }

// One character per result: the score in eight steps, a dot for none.
std::string Sparkline(const std::vector<MOXDqReportSource::Entry>& iHistory) {
  // Strings rather than characters, because each block takes several bytes in UTF-8.
  static constexpr const char* kSteps[] = {"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  std::string line;
  for (const MOXDqReportSource::Entry& entry : iHistory) {
    // Eight steps over 0 to 100 are 12.5 wide each. A score of 60 gives 4.8, cut to index 4, the
    // fifth block; 100 gives 8, one past the end, which the clamp brings back to 7.
    if (!entry.score) line += "·";
    else line += kSteps[std::clamp(static_cast<int>(*entry.score / 12.5), 0, 7)];
  }
  return line;
}

// Writes one array with an object per result, in the order given. A missing date or score becomes
// null, so every object has the same keys; an empty history gives an empty array.
void PrintJson(const std::vector<MOXDqReportSource::Entry>& iHistory, std::ostream& oOut) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 2);
  // Passes the length along, so the value is written whole and not measured up to a zero byte.
  const auto text = [&](const char* iName, const std::string& iValue) {
    writer.Key(iName);
    writer.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
  };
  writer.StartArray();
  for (const MOXDqReportSource::Entry& entry : iHistory) {
    writer.StartObject();
    text("name", entry.name);
    text("revision", entry.revision);
    writer.Key("created");
    if (entry.created.empty()) writer.Null();
    else writer.String(entry.created.c_str());
    text("profile", entry.profileId);
    text("profileName", entry.profileName);
    writer.Key("score");
    if (entry.score) writer.Double(*entry.score);
    else writer.Null();
    writer.Key("checks");
    writer.Int(entry.checks);
    writer.EndObject();
  }
  writer.EndArray();
  oOut << MOXTextEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
}

void PrintText(const std::vector<MOXDqReportSource::Entry>& iHistory, std::ostream& oOut) {
  const std::vector<std::string> header{"DATE", "NAME", "REVISION", "PROFILE", "CHECKS", "SCORE"};
  // The header is the first row, so it takes part in the column widths and is padded like the
  // others.
  std::vector<std::vector<std::string>> rows{header};
  for (const MOXDqReportSource::Entry& entry : iHistory) {
    std::string date = entry.created;
    // Twenty characters is the length of YYYY-MM-DDTHH:MM:SSZ. The date is taken from position 0
    // and the time from 11, which drops the T and the Z and gives "YYYY-MM-DD HH:MM:SS UTC". A
    // date of another length is shown as it came.
    if (date.size() == 20) date = date.substr(0, 10) + " " + date.substr(11, 8) + " UTC";
    rows.push_back({date.empty() ? "-" : MOXTextEscape::ForTerminal(date), MOXTextEscape::ForTerminal(entry.name),
                    MOXTextEscape::ForTerminal(entry.revision),
                    MOXTextEscape::ForTerminal(entry.profileName.empty() ? entry.profileId : entry.profileName),
                    std::to_string(entry.checks), Score(entry.score)});
  }
  std::vector<std::size_t> widths(header.size(), 0);
  // Measured on the escaped cells, as these are what is printed, and by display width rather than
  // by bytes.
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], MOXDqTerminal::Width(row[c]));
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // Each cell is filled up to its column's width plus two spaces: a cell 4 wide in a column of
      // 8 gets 6. The last column gets none, so no line ends in blanks.
      if (c + 1 < row.size()) line += std::string(widths[c] - MOXDqTerminal::Width(row[c]) + 2, ' ');
    }
    oOut << line << "\n";
  }
}

int Run(const Options& iOptions, MOXDqContext& ioContext) {
  MOXDqReportSource source(ioContext, iOptions.object, iOptions.profile);
  const std::vector<MOXDqReportSource::Entry> history = source.History();
  // Comes before the test for an empty history, so that a script gets an empty array and not the
  // sentence meant for people.
  if (ioContext.Json()) {
    PrintJson(history, ioContext.Out());
    return 0;
  }
  // Returning here also keeps front() and back() below from being called on an empty vector.
  // Finding nothing is not a failure: the exit code is 0.
  if (history.empty()) {
    ioContext.Out() << "no result is attached to " << MOXTextEscape::ForTerminal(source.On()) << "\n";
    return 0;
  }
  PrintText(history, ioContext.Out());
  // The trend at a glance, for a person at a terminal; a script reads the column (or --json).
  if (isatty(STDOUT_FILENO) == 1)
    ioContext.Out() << "\nscore " << Sparkline(history) << "  " << Score(history.front().score) << " → "
                    << Score(history.back().score) << "\n";
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(History, "history", "every result attached to an object, oldest first, with its score", &Declare, &Run)
