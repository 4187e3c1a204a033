/*
 * Prints a report tree with its heading and totals, either as text with drawn guides or as one
 * JSON document. Both forms walk the same flat, depth-first node list once, without recursion, and
 * rebuild the nesting from each node's depth. This relies on the list starting at depth 0 and on
 * no node lying more than one level below the node before it. Labels, ids and titles are escaped
 * piece by piece in the text form, whereas the JSON is built in a buffer and escaped as a whole on
 * its way out.
 */
#include "MOXDqTreePrinter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "MOXDqEscape.h"
#include "MOXDqTerminal.h"

namespace {

using Node = MOXDqReportTree::Node;
using Outcome = MOXDqReportTree::Outcome;

// Used for both the mark in front of a check and the outcome word behind it, so the two share a
// colour.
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

// Guides are drawn this many levels deep; below, a line starts with its level instead, so that a
// deep structure prints in a size that grows with its depth, not with its square.
constexpr std::size_t kDrawnLevels = 64;

// Prints the nodes in their depth-first order: the guides of a line come from its ancestors, kept on
// a stack of the levels above.
void PrintNodes(const std::vector<Node>& iNodes, const MOXDqTerminal& iTerminal, std::ostream& oOut) {
  std::vector<const char*> guides;  // for each level from 1 on: what the lines below that level's node start with
  for (const Node& node : iNodes) {
    // Drops the guides of levels the walk has left, keeping those of the ancestors from level 1
    // on. A node at depth 3 keeps two, for levels 1 and 2. If a depth jumped by more than one,
    // this would add null pointers, which the loop below would then append.
    guides.resize(node.depth > 0 ? node.depth - 1 : 0);
    std::string prefix;
    if (node.depth > kDrawnLevels) prefix = "[level " + std::to_string(node.depth) + "] ";
    else
      for (const char* guide : guides) prefix += guide;
    const char* connector = node.depth == 0 ? "" : node.lastChild ? "└── " : "├── ";
    // What lines below this node show in its column: blank after a last child, a bar while
    // siblings are still to come. The root has no column.
    const char* own = node.depth == 0 ? "" : node.lastChild ? "    " : "│   ";
    if (node.depth > 0) guides.push_back(own);

    const std::string label = node.label.empty() ? "(no label)" : MOXDqEscape::ForTerminal(node.label);
    oOut << prefix << connector << iTerminal.Paint(MOXDqTerminal::Colour::Bold, label);
    if (!node.physicalId.empty())
      oOut << "  " << iTerminal.Paint(MOXDqTerminal::Colour::Dim, MOXDqEscape::ForTerminal(node.physicalId));
    oOut << "\n";
    // Checks are printed between a node and its children, so the bar must run through them when
    // children follow, to join the node to its first child's connector.
    const std::string checkPrefix = prefix + own + (node.hasChildren ? "│   " : "    ");
    for (const MOXDqReportTree::Check& check : node.checks) {
      const OutcomeStyle style = StyleOf(check.outcome);
      // A check without a recorded outcome keeps the mark and colour of its outcome value; only
      // the word differs.
      const std::string outcome = check.recorded ? MOXDqReportTree::OutcomeName(check.outcome) : "not recorded";
      oOut << checkPrefix << iTerminal.Paint(style.colour, style.mark) << " " << MOXDqEscape::ForTerminal(check.title)
           << "  weight " << Weight(check.weight) << "  " << iTerminal.Paint(style.colour, outcome) << "\n";
    }
  }
}

template <class Writer>
void WriteText(Writer& oWriter, const char* iName, const std::string& iValue) {
  // The length is passed explicitly, so a value with a zero byte inside is not cut short there.
  oWriter.Key(iName);
  oWriter.String(iValue.c_str(), static_cast<rapidjson::SizeType>(iValue.size()));
}

template <class Writer>
void WriteChecks(Writer& oWriter, const Node& iNode) {
  oWriter.Key("checks");
  oWriter.StartArray();
  for (const MOXDqReportTree::Check& check : iNode.checks) {
    oWriter.StartObject();
    WriteText(oWriter, "title", check.title);
    oWriter.Key("weight");
    // A missing weight and an unrecorded outcome are written as null, so that each check has the
    // same keys and a script can tell "absent" from a weight of 0.
    if (check.weight) oWriter.Int(*check.weight);
    else oWriter.Null();
    oWriter.Key("outcome");
    if (check.recorded) oWriter.String(MOXDqReportTree::OutcomeName(check.outcome));
    else oWriter.Null();
    oWriter.EndObject();
  }
  oWriter.EndArray();
}

// Each node opens an object and its "children" array, closed again when the walk climbs back above it.
template <class Writer>
void WriteNodes(Writer& oWriter, const std::vector<Node>& iNodes) {
  for (std::size_t i = 0; i < iNodes.size(); ++i) {
    const Node& node = iNodes[i];
    oWriter.StartObject();
    WriteText(oWriter, "instance", node.label);
    WriteText(oWriter, "physicalid", node.physicalId);
    WriteText(oWriter, "type", node.type);
    WriteChecks(oWriter, node);
    oWriter.Key("children");
    oWriter.StartArray();
    const std::size_t nextDepth = i + 1 < iNodes.size() ? iNodes[i + 1].depth : 0;
    // Counts the objects to close before the next node. For depths 0, 1, 1 the root closes none,
    // the first child closes 1 (itself), and the last node closes 2 (itself and the root). The
    // subtraction is unsigned, so a next depth more than one below this node would wrap around to
    // a huge count.
    for (std::size_t open = i + 1 < iNodes.size() ? node.depth + 1 - nextDepth : node.depth + 1; open > 0; --open) {
      oWriter.EndArray();
      oWriter.EndObject();
    }
  }
}

// A template because PrettyWriter hides Writer's methods instead of overriding them: through a
// Writer reference the indentation would be lost.
template <class Writer>
void WriteDocument(Writer& oWriter, const MOXDqTreePrinter::Heading& iHeading, const MOXDqReportTree& iTree) {
  oWriter.StartObject();
  oWriter.Key("result");
  oWriter.StartObject();
  WriteText(oWriter, "name", iHeading.result.name);
  WriteText(oWriter, "revision", iHeading.result.revision);
  WriteText(oWriter, "title", iHeading.result.title);
  oWriter.EndObject();
  oWriter.Key("profile");
  oWriter.StartObject();
  WriteText(oWriter, "id", iHeading.profileId);
  WriteText(oWriter, "name", iHeading.profileName);
  oWriter.EndObject();
  oWriter.Key("tree");
  // The key already written needs a value, and WriteNodes writes nothing for an empty list.
  if (iTree.Nodes().empty()) oWriter.Null();
  else WriteNodes(oWriter, iTree.Nodes());
  const MOXDqReportTree::Summary& totals = iTree.Totals();
  oWriter.Key("summary");
  oWriter.StartObject();
  oWriter.Key("passed");
  oWriter.Int(totals.passed);
  oWriter.Key("failed");
  oWriter.Int(totals.failed);
  oWriter.Key("other");
  oWriter.Int(totals.other);
  oWriter.Key("weight");
  oWriter.Int(totals.weight);
  oWriter.EndObject();
  oWriter.EndObject();
}

}  // namespace

void MOXDqTreePrinter::PrintText(const Heading& iHeading, const MOXDqReportTree& iTree, const MOXDqTerminal& iTerminal,
                                 std::ostream& oOut) {
  oOut << "Result " << MOXDqEscape::ForTerminal(iHeading.result.name) << " revision "
       << MOXDqEscape::ForTerminal(iHeading.result.revision);
  if (!iHeading.result.title.empty()) oOut << " \"" << MOXDqEscape::ForTerminal(iHeading.result.title) << "\"";
  // The id stands in when the profile has no known name.
  oOut << "\nProfile " << MOXDqEscape::ForTerminal(iHeading.profileName.empty() ? iHeading.profileId : iHeading.profileName)
       << "\n\n";
  if (!iTree.Nodes().empty()) PrintNodes(iTree.Nodes(), iTerminal, oOut);
  else oOut << "(the content names no element of the session)\n";
  const MOXDqReportTree::Summary& totals = iTree.Totals();
  oOut << "\nchecks: " << iTerminal.Paint(MOXDqTerminal::Colour::Green, std::to_string(totals.passed) + " passed") << ", "
       << iTerminal.Paint(MOXDqTerminal::Colour::Red, std::to_string(totals.failed) + " failed") << ", "
       << iTerminal.Paint(MOXDqTerminal::Colour::Yellow, std::to_string(totals.other) + " other")
       << "; total weight " << totals.weight << "\n";
}

void MOXDqTreePrinter::PrintJson(const Heading& iHeading, const MOXDqReportTree& iTree, std::ostream& oOut) {
  std::size_t depth = 0;
  // An empty tree leaves the depth at 0 and is printed indented.
  for (const Node& node : iTree.Nodes()) depth = std::max(depth, node.depth);
  rapidjson::StringBuffer buffer;
  // Indented unless the indentation would outgrow the tree: it widens with every level.
  if (depth <= kDrawnLevels) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // Each tree level nests an object inside a "children" array, so it indents by four spaces, not
    // two.
    writer.SetIndent(' ', 2);
    WriteDocument(writer, iHeading, iTree);
  } else {
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    WriteDocument(writer, iHeading, iTree);
  }
  oOut << MOXDqEscape::ForJsonOutput(std::string_view(buffer.GetString(), buffer.GetSize())) << "\n";
}
