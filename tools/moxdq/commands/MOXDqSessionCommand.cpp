// session: what the session file holds, so that objects and profiles can be named on the command line.
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <ostream>

#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Options {};

// The command has no options of its own; --json reaches it through the context.
void Declare(CLI::App&, Options&) {}

// Prints a heading and rows as left-aligned columns two spaces apart. It takes two passes, as a
// column's width is known only after its last row has been measured. With no rows the heading is
// still printed.
template <std::size_t N>
void PrintTable(const std::array<const char*, N>& iHeadings, const std::vector<std::array<std::string, N>>& iRows,
                std::ostream& oOut) {
  std::array<std::size_t, N> widths{};
  for (std::size_t c = 0; c < N; ++c) widths[c] = MOXDqTerminal::Width(iHeadings[c]);
  std::vector<std::array<std::string, N>> shown;
  for (const auto& row : iRows) {
    auto& line = shown.emplace_back();
    for (std::size_t c = 0; c < N; ++c) {
      // Escaping comes before measuring, so that the width counts the characters that are really
      // printed; cells are therefore passed in raw.
      line[c] = MOXTextEscape::ForTerminal(row[c]);
      widths[c] = std::max(widths[c], MOXDqTerminal::Width(line[c]));
    }
  }
  const auto print = [&](const auto& iCell) {
    std::string text;
    for (std::size_t c = 0; c < N; ++c) {
      const std::string cell = iCell(c);
      text += cell;
      // The subtraction cannot wrap below zero, since widths holds the largest width of the
      // column, heading included. With "reference" (9) as the widest cell under KIND (4), the
      // heading is followed by 9 - 4 + 2 = 7 spaces. The last column gets no padding.
      if (c + 1 < N) text += std::string(widths[c] - MOXDqTerminal::Width(cell) + 2, ' ');
    }
    // Empty cells at the end of a row would leave the padding before them as trailing blanks. For
    // a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    oOut << text << "\n";
  };
  print([&](std::size_t c) { return std::string(iHeadings[c]); });
  for (const auto& line : shown) print([&](std::size_t c) { return line[c]; });
}

// The cells go to PrintTable unescaped because it escapes them itself; the file name bypasses it
// and is escaped here. A missing external id shows as "-", while an empty parent or instanceOf
// stays blank.
void PrintText(const MOXDqSession& iSession, std::ostream& oOut) {
  std::vector<std::array<std::string, 5>> objects;
  for (const MOXDqSession::Listed& object : iSession.Objects())
    objects.push_back({object.reference ? "reference" : "instance", object.physicalId,
                       object.externalId.empty() ? "-" : object.externalId, object.parent, object.instanceOf});
  std::vector<std::array<std::string, 2>> profiles;
  for (const MOXDqSession::Profile& profile : iSession.Profiles()) profiles.push_back({profile.id, profile.name});
  oOut << "Session " << MOXTextEscape::ForTerminal(iSession.File().string()) << "\n\nObjects\n";
  PrintTable<5>({"KIND", "PHYSICAL ID", "PLM_EXTERNALID", "IN", "INSTANCE OF"}, objects, oOut);
  oOut << "\nQuality profiles\n";
  PrintTable<2>({"PHYSICAL ID", "NAME"}, profiles, oOut);
}

// Builds the whole document in memory and writes it in one go, because the escaping at the end
// works on the finished text.
void PrintJson(const MOXDqSession& iSession, std::ostream& oOut) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 2);
  // An empty value becomes null, so the key is present in each object whatever the session holds.
  // The length is passed along, so a text is not cut at an embedded zero character.
  const auto text = [&](const char* iName, const std::string& iValue) {
    writer.Key(iName);
    if (iValue.empty()) writer.Null();
    else writer.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
  };
  writer.StartObject();
  text("file", iSession.File().string());
  writer.Key("objects");
  writer.StartArray();
  for (const MOXDqSession::Listed& object : iSession.Objects()) {
    writer.StartObject();
    text("physicalid", object.physicalId);
    text("kind", object.reference ? "reference" : "instance");
    text("externalId", object.externalId);
    text("in", object.parent);
    text("instanceOf", object.instanceOf);
    writer.EndObject();
  }
  writer.EndArray();
  writer.Key("profiles");
  writer.StartArray();
  for (const MOXDqSession::Profile& profile : iSession.Profiles()) {
    writer.StartObject();
    text("id", profile.id);
    text("name", profile.name);
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  // The view is built from pointer and size, which spares a search for the terminator.
  oOut << MOXTextEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
}

// Uses just the session, so neither the plugin is loaded nor a server contacted or started.
int Run(const Options&, MOXDqContext& ioContext) {
  const MOXDqSession& session = ioContext.Session();
  if (ioContext.Json()) PrintJson(session, ioContext.Out());
  else PrintText(session, ioContext.Out());
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Session, "session", "list the objects and quality profiles of the session file", &Declare, &Run)
