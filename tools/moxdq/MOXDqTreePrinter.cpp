#include "MOXDqTreePrinter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <ostream>

#include "MOXDqEscape.h"
#include "MOXDqTerminal.h"

namespace {

using Node = MOXDqReportTree::Node;
using Outcome = MOXDqReportTree::Outcome;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

struct OutcomeStyle {
  const char* mark;
  MOXDqTerminal::Colour colour;
};

OutcomeStyle StyleOf(Outcome iOutcome) {
  switch (iOutcome) {
    case Outcome::Passed: return {"✔", MOXDqTerminal::Colour::Green};
    case Outcome::Failed: return {"✘", MOXDqTerminal::Colour::Red};
    case Outcome::Other: break;
  }
  return {"•", MOXDqTerminal::Colour::Yellow};
}

std::string Weight(const std::optional<int>& iWeight) { return iWeight ? std::to_string(*iWeight) : "-"; }

void PrintNode(const Node& iNode, const std::string& iPrefix, const std::string& iConnector, bool iLast,
               const MOXDqTerminal& iTerminal, std::ostream& oOut) {
  const std::string label = iNode.label.empty() ? "(no label)" : MOXDqTerminal::Printable(iNode.label);
  oOut << iPrefix << iConnector << iTerminal.Paint(MOXDqTerminal::Colour::Bold, label);
  if (!iNode.physicalId.empty())
    oOut << "  " << iTerminal.Paint(MOXDqTerminal::Colour::Dim, MOXDqTerminal::Printable(iNode.physicalId));
  oOut << "\n";
  const std::string inner = iPrefix + (iConnector.empty() ? "" : (iLast ? "    " : "│   "));
  const std::string checkPrefix = inner + (iNode.children.empty() ? "    " : "│   ");
  for (const MOXDqReportTree::Check& check : iNode.checks) {
    const OutcomeStyle style = StyleOf(check.outcome);
    const std::string outcome = check.recorded ? MOXDqReportTree::OutcomeName(check.outcome) : "not recorded";
    oOut << checkPrefix << iTerminal.Paint(style.colour, style.mark) << " " << MOXDqTerminal::Printable(check.title)
         << "  weight " << Weight(check.weight) << "  " << iTerminal.Paint(style.colour, outcome) << "\n";
  }
  for (std::size_t i = 0; i < iNode.children.size(); ++i) {
    const bool last = i + 1 == iNode.children.size();
    PrintNode(iNode.children[i], inner, last ? "└── " : "├── ", last, iTerminal, oOut);
  }
}

void WriteText(Writer& oWriter, const char* iName, const std::string& iValue) {
  oWriter.Key(iName);
  oWriter.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
}

void WriteNode(Writer& oWriter, const Node& iNode) {
  oWriter.StartObject();
  WriteText(oWriter, "instance", iNode.label);
  WriteText(oWriter, "physicalid", iNode.physicalId);
  WriteText(oWriter, "type", iNode.type);
  oWriter.Key("checks");
  oWriter.StartArray();
  for (const MOXDqReportTree::Check& check : iNode.checks) {
    oWriter.StartObject();
    WriteText(oWriter, "title", check.title);
    oWriter.Key("weight");
    if (check.weight) oWriter.Int(*check.weight);
    else oWriter.Null();
    oWriter.Key("outcome");
    if (check.recorded) oWriter.String(MOXDqReportTree::OutcomeName(check.outcome));
    else oWriter.Null();
    oWriter.EndObject();
  }
  oWriter.EndArray();
  oWriter.Key("children");
  oWriter.StartArray();
  for (const Node& child : iNode.children) WriteNode(oWriter, child);
  oWriter.EndArray();
  oWriter.EndObject();
}

}  // namespace

void MOXDqTreePrinter::PrintText(const Heading& iHeading, const MOXDqReportTree& iTree, const MOXDqTerminal& iTerminal,
                                 std::ostream& oOut) {
  oOut << "Result " << MOXDqTerminal::Printable(iHeading.result.name) << " revision "
       << MOXDqTerminal::Printable(iHeading.result.revision);
  if (!iHeading.result.title.empty()) oOut << " \"" << MOXDqTerminal::Printable(iHeading.result.title) << "\"";
  oOut << "\nProfile " << MOXDqTerminal::Printable(iHeading.profileName.empty() ? iHeading.profileId : iHeading.profileName)
       << "\n\n";
  if (iTree.Root()) PrintNode(*iTree.Root(), "", "", true, iTerminal, oOut);
  else oOut << "(the content names no element of the session)\n";
  const MOXDqReportTree::Summary& totals = iTree.Totals();
  oOut << "\nchecks: " << iTerminal.Paint(MOXDqTerminal::Colour::Green, std::to_string(totals.passed) + " passed") << ", "
       << iTerminal.Paint(MOXDqTerminal::Colour::Red, std::to_string(totals.failed) + " failed") << ", "
       << iTerminal.Paint(MOXDqTerminal::Colour::Yellow, std::to_string(totals.other) + " other")
       << "; total weight " << totals.weight << "\n";
}

void MOXDqTreePrinter::PrintJson(const Heading& iHeading, const MOXDqReportTree& iTree, std::ostream& oOut) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.SetIndent(' ', 2);
  writer.StartObject();
  writer.Key("result");
  writer.StartObject();
  WriteText(writer, "name", iHeading.result.name);
  WriteText(writer, "revision", iHeading.result.revision);
  WriteText(writer, "title", iHeading.result.title);
  writer.EndObject();
  writer.Key("profile");
  writer.StartObject();
  WriteText(writer, "id", iHeading.profileId);
  WriteText(writer, "name", iHeading.profileName);
  writer.EndObject();
  writer.Key("tree");
  if (iTree.Root()) WriteNode(writer, *iTree.Root());
  else writer.Null();
  const MOXDqReportTree::Summary& totals = iTree.Totals();
  writer.Key("summary");
  writer.StartObject();
  writer.Key("passed");
  writer.Int(totals.passed);
  writer.Key("failed");
  writer.Int(totals.failed);
  writer.Key("other");
  writer.Int(totals.other);
  writer.Key("weight");
  writer.Int(totals.weight);
  writer.EndObject();
  writer.EndObject();
  oOut << MOXDqEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
}
