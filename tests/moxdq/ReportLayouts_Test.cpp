// The writers lay out each kind of check once and hand the kept bytes on for every check of that
// kind. Here a report of more kinds than the writers keep (every check of its own weight): each
// check must still show its own weight and outcome, in order, in every format.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportFormat.h"
#include "MOXDqReportOptions.h"
#include "MOXDqReportTreeJson.h"
#include "MOXUtf8.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// 70,000 checks over 70 nodes at depths 1 to 3, titles, outcomes and recorded flags in turn, every
// weight different (some none): more kinds than a writer keeps (65,536), so some are laid out each time.
MOXDqReport ManyKinds() {
  MOXDqReport report;
  const char* const titles[] = {"Revision set", "External ID follows pattern", "Mass <given> & \"checked\""};
  const Outcome outcomes[] = {Outcome::Passed, Outcome::Failed, Outcome::Other};
  int weight = 0;
  report.OpenNode("Root", "R", "Product");
  for (int branch = 0; branch < 10; ++branch) {
    for (int depth = 1; depth <= 3; ++depth) report.OpenNode("N" + std::to_string(branch * 10 + depth), "P" + std::to_string(depth), "Part");
    for (int node = 0; node < 7; ++node) {
      report.OpenNode("L" + std::to_string(node), "Q" + std::to_string(node), "Part");
      for (int c = 0; c < 1000; ++c, ++weight) {
        const std::optional<int> given = weight % 97 == 0 ? std::nullopt : std::optional<int>(weight);
        report.AddCheck(titles[weight % 3], given, outcomes[(weight / 3) % 3], weight % 5 != 0);
      }
      report.CloseNode();
    }
    for (int depth = 1; depth <= 3; ++depth) report.CloseNode();
  }
  report.CloseNode();
  return report;
}

// Every text between iBefore and the next iAfter, in order.
std::vector<std::string> Between(std::string_view iText, std::string_view iBefore, std::string_view iAfter) {
  std::vector<std::string> found;
  for (std::size_t at = iText.find(iBefore); at != std::string_view::npos; at = iText.find(iBefore, at)) {
    at += iBefore.size();
    const std::size_t end = iText.find(iAfter, at);
    if (end == std::string_view::npos) break;
    found.emplace_back(iText.substr(at, end - at));
  }
  return found;
}

struct FormatCase {
  const char* format;
  const char* before;  // what comes before a check's weight (or its message)
  const char* after;
  // What a check shows there, nothing when it shows nothing.
  std::optional<std::string> (*shows)(const MOXDqReport::Check&);
};

// What RapidJSON's own writer (indented by two like ours when it indents) makes of the JSON in
// iText, with the line end our writers add; oDocument keeps what was read.
template <class Writer>
std::string AsWrittenBy(const std::string& iText, rapidjson::Document& oDocument) {
  oDocument.Parse<rapidjson::kParseFullPrecisionFlag>(iText.c_str(), iText.size());
  if (oDocument.HasParseError()) return {};
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  if constexpr (requires { writer.SetIndent(' ', 2); }) writer.SetIndent(' ', 2);
  oDocument.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string WeightOr(const MOXDqReport::Check& iCheck, const char* iNone) {
  return iCheck.hasWeight ? std::to_string(iCheck.weight) : iNone;
}

const FormatCase kFormats[] = {
    {"json", "\"weight\": ", ",", [](const MOXDqReport::Check& c) -> std::optional<std::string> { return WeightOr(c, "null"); }},
    {"text", "  weight ", "\n",
     [](const MOXDqReport::Check& c) -> std::optional<std::string> {
       return WeightOr(c, "-") + "  " + (c.recorded ? MOXDqReport::OutcomeName(c.outcome) : "not recorded");
     }},
    {"html", "<span class=\"weight\">weight ", "</li>",
     [](const MOXDqReport::Check& c) -> std::optional<std::string> {
       return WeightOr(c, "-") + "</span> <span class=\"outcome\">" + (c.recorded ? MOXDqReport::OutcomeName(c.outcome) : "not recorded") + "</span>";
     }},
    {"junit", "message=\"", "\"",
     [](const MOXDqReport::Check& c) -> std::optional<std::string> {
       if (c.outcome == Outcome::Passed) return std::nullopt;
       if (c.outcome == Outcome::Failed) return "failed, weight " + WeightOr(c, "none");
       return c.recorded ? "other outcome, weight " + WeightOr(c, "none") : std::string("not recorded");
     }},
};

TEST(ReportLayouts, EveryCheckShowsItsOwnWeightAndOutcomeBeyondTheKeptKinds) {
  const MOXDqReport report = ManyKinds();
  for (const FormatCase& format : kFormats) {
    SCOPED_TRACE(format.format);
    std::ostringstream out;
    MOXDqReportFormat::Find(format.format)->write(report, MOXDqReportOptions(), out);
    std::vector<std::string> expected;
    for (const MOXDqReport::Check& check : report.Checks())
      if (const auto shown = format.shows(check)) expected.push_back(*shown);
    const std::vector<std::string> shown = Between(out.str(), format.before, format.after);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(shown[i], expected[i]) << "check " << i;
  }
}

// The JSON formats lay out their nodes and checks by hand: with labels that need escaping or
// repair (quotes, backslashes, controls, bytes that are no UTF-8, text beyond ASCII) a log and a
// report must still be what the indented writer makes of them, and every label read back repaired.
TEST(ReportLayouts, JsonFormatsOfLabelsThatNeedEscapesAreAsTheIndentedWriterWritesThem) {
  const std::string labels[] = {"plain", "a \"quoted\" \\ back", "tab\tand\x01control", "bad \xFF\xC3 bytes",
                                "caf\xC3\xA9 \xE2\x9C\x94", ""};
  MOXDqReport report;
  report.OpenNode("root", "R", "Product");
  report.AddCheck("Revision set", 2, Outcome::Failed, true);
  for (const std::string& label : labels) {
    report.OpenNode(label, label + "-id", label + "-type");
    report.AddCheck("Revision \"set\"", 3, Outcome::Passed, true);
    report.AddCheck("Revision set", std::nullopt, Outcome::Other, false);
    report.CloseNode();
  }
  report.CloseNode();
  for (const char* format : {"json", "sarif"}) {
    SCOPED_TRACE(format);
    std::ostringstream out;
    MOXDqReportFormat::Find(format)->write(report, MOXDqReportOptions(), out);
    const std::string text = out.str();
    rapidjson::Document document;
    const std::string expected = AsWrittenBy<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(text, document);
    ASSERT_FALSE(document.HasParseError()) << text.substr(0, 600);
    EXPECT_EQ(text, expected);
    if (std::string(format) != "sarif") continue;
    const auto& locations = document["runs"][0]["logicalLocations"];
    ASSERT_EQ(locations.Size(), std::size(labels) + 1);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
      const auto& location = locations[static_cast<rapidjson::SizeType>(i + 1)];
      EXPECT_EQ(std::string(location["name"].GetString()), MOXUtf8::Repaired(labels[i]));
      EXPECT_EQ(std::string(location["properties"]["type"].GetString()), MOXUtf8::Repaired(labels[i] + "-type"));
      EXPECT_EQ(std::string(location["fullyQualifiedName"].GetString()), "root/" + MOXUtf8::Repaired(labels[i]));
    }
  }
}

// Deeper than the indented levels the JSON report is written compact: its checks (the same kinds on
// every node, so most are handed on whole) must still come out as the compact writer writes them.
TEST(ReportLayouts, JsonDeeperThanTheIndentedLevelsIsAsTheCompactWriterWritesIt) {
  MOXDqReport report;
  const int levels = MOXDqReport::kIndentedLevels + 6;
  for (int level = 0; level < levels; ++level) {
    report.OpenNode("N" + std::to_string(level), "P" + std::to_string(level), "Part");
    report.AddCheck("Revision set", 2, Outcome::Passed, true);
    report.AddCheck("Mass \"given\"", level % 3 == 0 ? std::nullopt : std::optional<int>(3), Outcome::Failed, true);
    report.AddCheck("Revision set", 2, Outcome::Other, level % 2 == 0);
  }
  for (int level = 0; level < levels; ++level) report.CloseNode();
  std::ostringstream out;
  MOXDqReportFormat::Find("json")->write(report, MOXDqReportOptions(), out);
  const std::string text = out.str();
  rapidjson::Document document;
  const std::string expected = AsWrittenBy<rapidjson::Writer<rapidjson::StringBuffer>>(text, document);
  ASSERT_FALSE(document.HasParseError()) << text.substr(0, 600);
  EXPECT_EQ(text, expected);
}

// A large tree is laid in parts on several threads: wherever a part starts (a first child or a later
// one, deep in a chain or after a node of more checks than a part holds) and wherever the closings of
// many levels fall, the report must be what the indented writer makes of the whole, every node's path
// as the walk names it, and every piece must pass the filter.
MOXDqReport ManyNodes() {
  MOXDqReport report;
  const char* const titles[] = {"Revision set", "Mass \"given\"", "caf\xC3\xA9 \xE2\x9C\x94"};
  const Outcome outcomes[] = {Outcome::Passed, Outcome::Failed, Outcome::Other};
  unsigned seed = 7;
  const auto next = [&seed](unsigned iBelow) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % iBelow;
  };
  report.OpenNode("root", "R", "Product");
  int opened = 1;
  for (int branch = 0; opened < 20000; ++branch) {
    const int depth = 1 + static_cast<int>(next(12));
    for (int level = 0; level < depth; ++level, ++opened) {
      report.OpenNode("N" + std::to_string(opened) + (opened % 7 == 0 ? " \xC3\xA9\"q\"" : ""), "P" + std::to_string(opened), "Part");
      const int checks = opened == 12345 ? 70000 : static_cast<int>(next(9));
      for (int c = 0; c < checks; ++c) report.AddCheck(titles[next(3)], next(5) == 0 ? std::nullopt : std::optional<int>(next(4)), outcomes[next(3)], next(4) != 0);
      if (next(3) == 0 && level + 1 < depth) {
        report.CloseNode();  // a leaf among the chain's nodes
        report.OpenNode("S" + std::to_string(opened), "S", "Part");
      }
    }
    for (int level = 0; level < depth; ++level) report.CloseNode();
  }
  report.CloseNode();
  return report;
}

void PathsOf(const rapidjson::Value& iNode, std::vector<std::string>& oPaths) {
  oPaths.emplace_back(iNode["path"].GetString(), iNode["path"].GetStringLength());
  for (const auto& child : iNode["children"].GetArray()) PathsOf(child, oPaths);
}

// iFormat's output of iReport in oText, which must be what the indented writer makes of it; oDocument
// keeps what was read.
void WriteAsTheIndentedWriter(const MOXDqReport& iReport, const char* iFormat, std::string& oText, rapidjson::Document& oDocument) {
  std::ostringstream out;
  MOXDqReportFormat::Find(iFormat)->write(iReport, MOXDqReportOptions(), out);
  oText = out.str();
  const std::string expected = AsWrittenBy<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(oText, oDocument);
  ASSERT_FALSE(oDocument.HasParseError()) << oDocument.GetErrorOffset();
  ASSERT_EQ(oText.size(), expected.size());
  for (std::size_t at = 0; at < oText.size(); at += 4096)
    ASSERT_EQ(std::string_view(oText).substr(at, 4096), std::string_view(expected).substr(at, 4096)) << "from byte " << at;
}

TEST(ReportLayouts, ALargeTreeLaidInPartsIsAsTheIndentedWriterWritesTheWhole) {
  const MOXDqReport report = ManyNodes();
  ASSERT_LE(report.Depth(), MOXDqReport::kIndentedLevels);
  std::string text;
  rapidjson::Document document;
  ASSERT_NO_FATAL_FAILURE(WriteAsTheIndentedWriter(report, "json", text, document));
  std::vector<std::string> paths;
  PathsOf(document["tree"], paths);
  ASSERT_EQ(paths.size(), report.Nodes().size());
  for (std::size_t node = 0; node < paths.size(); ++node) ASSERT_EQ(paths[node], MOXUtf8::Repaired(report.Path(static_cast<int>(node)))) << "node " << node;

  // The filter sees every byte, in pieces that split no UTF-8 sequence: é (two bytes) is always whole.
  const auto replaced = [](std::string_view iText) {
    std::string plain;
    for (std::size_t at = 0; at < iText.size(); ++at) {
      if (iText.substr(at, 2) == "\xC3\xA9") {
        plain += 'e';
        ++at;
      } else {
        plain += iText[at];
      }
    }
    return plain;
  };
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree ? "tree json" : "json");
    MOXDqReportOptions options;
    std::ostringstream plain, filtered;
    if (tree) MOXDqReportTreeJson::Write(report, options, plain);
    else plain.str(text);
    options.json = replaced;
    if (tree) MOXDqReportTreeJson::Write(report, options, filtered);
    else MOXDqReportFormat::Find("json")->write(report, options, filtered);
    EXPECT_TRUE(filtered.str() == replaced(plain.str()));
    if (tree) {
      rapidjson::Document read;
      EXPECT_EQ(plain.str(), AsWrittenBy<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(plain.str(), read));
    }
  }
}

// The SARIF log's logical locations and results are laid in parts too: the log must be what the
// indented writer makes of the whole, with a location for every node at its path and a result for
// every check, in order.
TEST(ReportLayouts, ALargeLogLaidInPartsIsAsTheIndentedWriterWritesTheWhole) {
  const MOXDqReport report = ManyNodes();
  std::string text;
  rapidjson::Document document;
  ASSERT_NO_FATAL_FAILURE(WriteAsTheIndentedWriter(report, "sarif", text, document));
  const auto& run = document["runs"][0];
  const auto& locations = run["logicalLocations"];
  ASSERT_EQ(locations.Size(), report.Nodes().size());
  for (rapidjson::SizeType node = 0; node < locations.Size(); ++node)
    ASSERT_EQ(std::string(locations[node]["fullyQualifiedName"].GetString()), report.Path(static_cast<int>(node))) << "node " << node;
  const auto& results = run["results"];
  ASSERT_EQ(results.Size(), report.Checks().size());
  std::size_t result = 0;
  for (std::size_t node = 0; node < report.Nodes().size(); ++node) {
    for (int c = report.Nodes()[node].firstCheck; c < report.Nodes()[node].endCheck; ++c, ++result) {
      const auto& logical = results[static_cast<rapidjson::SizeType>(result)]["locations"][0]["logicalLocations"][0];
      ASSERT_EQ(logical["index"].GetUint64(), node) << "result " << result;
      ASSERT_EQ(results[static_cast<rapidjson::SizeType>(result)]["ruleIndex"].GetUint(), report.Checks()[c].title) << "result " << result;
    }
  }
}

// The HTML tree and the JUnit suites are laid in parts too: every node's details in order and nested
// as deep as the node, and the suites numbered one after another across the parts, one test case for
// each check.
TEST(ReportLayouts, ALargeTreeLaidInPartsIsWholeInHtmlAndJunit) {
  const MOXDqReport report = ManyNodes();
  const auto written = [&](const char* iFormat) {
    std::ostringstream out;
    MOXDqReportFormat::Find(iFormat)->write(report, MOXDqReportOptions(), out);
    return out.str();
  };
  const std::string html = written("html");
  const std::string_view open = "<details class=\"node\" open><summary><span class=\"label\">", close = "</details>";
  std::vector<std::pair<std::string, int>> shown;  // each node's label up to a space, and its depth
  int depth = -1;
  for (std::size_t at = html.find("<section id=\"tree\">"); at != std::string::npos;) {
    const std::size_t next = std::min(html.find(open, at), html.find(close, at));
    if (next == std::string::npos) break;
    if (html.compare(next, close.size(), close) == 0) {
      --depth;
      at = next + close.size();
      continue;
    }
    at = next + open.size();
    shown.emplace_back(html.substr(at, html.find_first_of(" <", at) - at), ++depth);
  }
  EXPECT_EQ(depth, -1);
  ASSERT_EQ(shown.size(), report.Nodes().size());
  for (std::size_t node = 0; node < shown.size(); ++node) {
    const MOXDqReport::Node& expected = report.Nodes()[node];
    ASSERT_EQ(shown[node].first, expected.instance.substr(0, expected.instance.find(' '))) << "node " << node;
    ASSERT_EQ(shown[node].second, expected.depth) << "node " << node;
  }

  const std::string junit = written("junit");
  const std::vector<std::string> ids = Between(junit, "\" id=\"", "\"");
  int suites = 0;
  for (const MOXDqReport::Node& node : report.Nodes()) suites += node.firstCheck != node.endCheck ? 1 : 0;
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(suites));
  for (std::size_t id = 0; id < ids.size(); ++id) ASSERT_EQ(ids[id], std::to_string(id));
  EXPECT_EQ(Between(junit, "<testcase ", ">").size(), report.Checks().size());
}

// The text report's tree is laid in parts too: every node's line must start with the guides its
// ancestors draw (a bar below an ancestor with siblings still to come) and its own connector.
TEST(ReportLayouts, ALargeTreeLaidInPartsDrawsEveryNodesGuidesInText) {
  const MOXDqReport report = ManyNodes();
  const auto& nodes = report.Nodes();
  std::ostringstream out;
  MOXDqReportFormat::Find("text")->write(report, MOXDqReportOptions(), out);
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line) && line.rfind("root", 0) != 0) {
  }
  const auto last = [&](int iNode) { return nodes[iNode].end == nodes[nodes[iNode].parent].end; };
  for (int node = 0; node < static_cast<int>(nodes.size()); ++node) {
    if (node > 0) {
      ASSERT_TRUE(std::getline(lines, line));
    }
    std::string expected;
    for (int above = nodes[node].parent; above > 0; above = nodes[above].parent) expected.insert(0, last(above) ? "    " : "│   ");
    if (node > 0) expected += last(node) ? "└── " : "├── ";
    expected += nodes[node].instance + "  ";
    ASSERT_EQ(line.substr(0, expected.size()), expected) << "node " << node;
    for (int c = nodes[node].firstCheck; c < nodes[node].endCheck; ++c) ASSERT_TRUE(std::getline(lines, line));
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "");
}

}  // namespace
