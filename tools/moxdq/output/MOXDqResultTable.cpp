/*
 * Prints result rows as an aligned text table or as indented JSON. The table is driven by
 * kColumns, which pairs each heading with a function that picks the cell's text, while the JSON
 * members are written one by one in WriteRow. Both build their text from the raw row and escape it
 * just before it goes out.
 */
#include "MOXDqResultTable.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <array>
#include <ostream>
#include <string>

#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

struct Column {
  const char* heading;
  std::string (*value)(const MOXDqResultRow&);
};

// Listed in printing order; the widths, the heading line and the cells follow from this array. An
// empty date shows as "-", and a profile without a name shows its weak reference.
const std::array<Column, 6> kColumns{{
    {"NAME", [](const MOXDqResultRow& r) { return r.name; }},
    {"REVISION", [](const MOXDqResultRow& r) { return r.revision; }},
    {"TITLE", [](const MOXDqResultRow& r) { return r.title; }},
    {"OWNER", [](const MOXDqResultRow& r) { return r.owner; }},
    {"DATE", [](const MOXDqResultRow& r) { return r.created.empty() ? std::string("-") : r.created; }},
    {"PROFILE", [](const MOXDqResultRow& r) { return r.profileName.empty() ? r.profile : r.profileName; }},
}};

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void WriteMember(Writer& oWriter, const char* iName, const std::string& iValue) {
  oWriter.Key(iName);
  oWriter.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
}

// Unlike the table, this keeps the weak reference and the name apart and writes null for a missing
// date or name, so a script need not tell a fallback from a value.
void WriteRow(Writer& oWriter, const MOXDqResultRow& iRow) {
  oWriter.StartObject();
  WriteMember(oWriter, "name", iRow.name);
  WriteMember(oWriter, "revision", iRow.revision);
  WriteMember(oWriter, "title", iRow.title);
  WriteMember(oWriter, "owner", iRow.owner);
  oWriter.Key("created");
  if (iRow.createdIso.empty()) oWriter.Null();
  else oWriter.String(iRow.createdIso.c_str());
  WriteMember(oWriter, "profile", iRow.profile);
  oWriter.Key("profileName");
  if (iRow.profileName.empty()) oWriter.Null();
  else oWriter.String(iRow.profileName.c_str());
  oWriter.EndObject();
}

// iBody must write exactly one complete JSON value, since the buffer is printed as it stands
// afterwards.
template <class Body>
void PrintDocument(std::ostream& oOut, Body&& iBody) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.SetIndent(' ', 2);
  iBody(writer);
  oOut << MOXTextEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
}

}  // namespace

// Works in two passes, because no line can be padded before the widest cell of each column is
// known.
void MOXDqResultTable::PrintText(const std::vector<MOXDqResultRow>& iRows, std::ostream& oOut) {
  std::vector<std::array<std::string, kColumns.size()>> cells;
  std::array<std::size_t, kColumns.size()> widths{};
  for (std::size_t c = 0; c < kColumns.size(); ++c) widths[c] = MOXDqTerminal::Width(kColumns[c].heading);
  for (const MOXDqResultRow& row : iRows) {
    auto& line = cells.emplace_back();
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      // Escaped before it is measured: escaping can lengthen a text, and the padding has to fit
      // what is printed.
      line[c] = MOXTextEscape::ForTerminal(kColumns[c].value(row));
      widths[c] = std::max(widths[c], MOXDqTerminal::Width(line[c]));
    }
  }
  const auto print = [&](const auto& iCell) {
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      const std::string text = iCell(c);
      oOut << text;
      // With a widest cell of 7, the heading NAME gets 7 - 4 + 2 = 5 spaces. The unsigned
      // subtraction cannot wrap, as widths[c] is the maximum over these same texts. The last
      // column gets no trailing blanks.
      if (c + 1 < kColumns.size()) oOut << std::string(widths[c] - MOXDqTerminal::Width(text) + 2, ' ');
    }
    oOut << "\n";
  };
  print([](std::size_t c) { return std::string(kColumns[c].heading); });
  for (const auto& line : cells) print([&](std::size_t c) { return line[c]; });
}

// No rows give an empty array, so the output is still a valid document.
void MOXDqResultTable::PrintJson(const std::vector<MOXDqResultRow>& iRows, std::ostream& oOut) {
  PrintDocument(oOut, [&](Writer& oWriter) {
    oWriter.StartArray();
    for (const MOXDqResultRow& row : iRows) WriteRow(oWriter, row);
    oWriter.EndArray();
  });
}

// One row is a bare object, not an array of one.
void MOXDqResultTable::PrintJson(const MOXDqResultRow& iRow, std::ostream& oOut) {
  PrintDocument(oOut, [&](Writer& oWriter) { WriteRow(oWriter, iRow); });
}
