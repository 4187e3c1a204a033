#include "MOXDqReportSarif.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <charconv>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"
#include "MOXJsonUnescapedRun.h"
#include "MOXDqReportTool.h"
#include "MOXUtf8.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// A stable rule id from a check title: lower-case letters and digits joined by dashes, made unique.
std::vector<std::string> RuleIds(const std::vector<std::string>& iTitles) {
  std::vector<std::string> ids;
  std::set<std::string> taken;
  for (const std::string& title : iTitles) {
    std::string id;
    for (const char c : title) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (std::isalnum(u) && u < 0x80) id += static_cast<char>(std::tolower(u));
      else if (!id.empty() && id.back() != '-') id += '-';
    }
    while (!id.empty() && id.back() == '-') id.pop_back();
    if (id.empty()) id = "check";
    std::string unique = id;
    for (int n = 2; !taken.insert(unique).second; ++n) unique = id + "-" + std::to_string(n);
    ids.push_back(unique);
  }
  return ids;
}

std::string Valid(std::string iText) {
  if (MOXUtf8::IsValid(iText)) return iText;
  return MOXUtf8::Repaired(iText);
}

const char* KindOf(Outcome iOutcome) { return MOXDqReport::ByOutcome(iOutcome, "pass", "fail", "notApplicable"); }

// A text as the writer escapes it, without its quotes; escaping goes character by character, so the
// escaped pieces of a text join into the escaped text.
std::string Escaped(std::string_view iText) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
  const std::string_view quoted(buffer.GetString(), buffer.GetSize());
  return std::string(quoted.substr(1, quoted.size() - 2));
}

// The results and the logical locations are elements of the run's arrays, four levels down (the log,
// "runs", the run, the array); the writer indents each level by two spaces.
constexpr std::size_t kLevel = 4;
constexpr std::size_t kIndent = 2;
constexpr std::size_t kDeepest = 5;  // the members of a result's innermost location

// A line break and the indentation of a line iDepth levels inside such an element.
std::string_view Line(std::size_t iDepth) {
  static const std::string lines = "\n" + std::string((kLevel + kDeepest) * kIndent, ' ');
  return std::string_view(lines).substr(0, 1 + (kLevel + iDepth) * kIndent);
}
void AppendNumber(std::string& ioText, long long iValue) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, iValue).ptr;
  ioText.append(digits, end);
}

// Texts escaped as the writer escapes them (Escaped), made valid UTF-8 first as the writer's Text
// makes them, with one buffer for all.
class Escaping {
 public:
  void Append(std::string& ioText, std::string_view iText) {
    if (!MOXUtf8::IsValid(iText)) {
      Append(ioText, MOXUtf8::Repaired(iText));
      return;
    }
    // Most texts have nothing to escape: they go as they are.
    if (MOXJsonUnescapedRunEnd(iText.data(), iText.data() + iText.size()) == iText.data() + iText.size()) {
      ioText.append(iText);
      return;
    }
    mBuffer.Clear();
    mWriter.Reset(mBuffer);
    mWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
    ioText.append(mBuffer.GetString() + 1, mBuffer.GetSize() - 2);
  }

 private:
  rapidjson::StringBuffer mBuffer;
  rapidjson::Writer<rapidjson::StringBuffer> mWriter;
};

// A logical location, one for each node, laid out as the indented writer lays out the object: the
// same bytes, without a token at a time (a log has as many as the tree has nodes).
class LocationLayout {
 public:
  // iNode's location, at iPath.
  void Lay(const MOXDqReport::Node& iNode, std::string_view iPath, std::string& oText) {
    const std::optional<double> score = iNode.total.Score();
    oText.assign("{");
    Text(oText, 1, "name", iNode.instance).append(",");
    Text(oText, 1, "fullyQualifiedName", iPath).append(",");
    Text(oText, 1, "kind", "object").append(",");
    if (iNode.parent >= 0) Number(oText, 1, "parentIndex", iNode.parent).append(",");
    Key(oText, 1, "properties").append("{");
    Text(oText, 2, "physicalid", iNode.physicalId).append(",");
    Text(oText, 2, "type", iNode.type).append(",");
    Key(oText, 2, "score");
    // A score is a finite share; anything else would be no number at all (the writer writes nothing).
    if (score && std::isfinite(*score)) {
      char digits[32];
      oText.append(digits, rapidjson::internal::dtoa(*score, digits, kDecimals));
    } else {
      oText.append("null");
    }
    const MOXDqReport::Tally& tally = iNode.total;
    const std::pair<std::string_view, long long> counts[] = {
        {"passed", tally.passed},         {"failed", tally.failed},           {"other", tally.other},
        {"passedWeight", tally.passedWeight}, {"failedWeight", tally.failedWeight}, {"otherWeight", tally.otherWeight},
        {"judgedWeight", tally.JudgedWeight()}};
    for (const auto& [name, count] : counts) Number(oText.append(","), 2, name, count);
    oText.append(Line(1)).append("}").append(Line(0)).append("}");
  }

 private:
  // The writer's default: as many decimals as the shortest text that reads back as the value.
  static constexpr int kDecimals = 324;

  static std::string& Key(std::string& ioText, std::size_t iDepth, std::string_view iName) {
    return ioText.append(Line(iDepth)).append("\"").append(iName).append("\": ");
  }
  std::string& Text(std::string& ioText, std::size_t iDepth, std::string_view iName, std::string_view iValue) {
    Key(ioText, iDepth, iName).append("\"");
    mEscaping.Append(ioText, iValue);
    return ioText.append("\"");
  }
  static std::string& Number(std::string& ioText, std::size_t iDepth, std::string_view iName, long long iValue) {
    AppendNumber(Key(ioText, iDepth, iName), iValue);
    return ioText;
  }

  Escaping mEscaping;
};

// The results are the bulk of a log, one for each check of each node, all of one shape. Each is laid
// out as the indented writer lays out an object, and handed to the writer whole: the same bytes,
// without a token at a time. What depends on the check's title and outcome is laid out once for each
// title and outcome (here, for every part of the log), what depends on the node once for each node
// (ResultLayout); texts are escaped once.
class ResultHeads {
 public:
  // iTitles valid UTF-8, iRuleIds the rule of each.
  ResultHeads(const std::vector<std::string>& iTitles, const std::vector<std::string>& iRuleIds) {
    mHeads.resize(iTitles.size() * kOutcomes * 2);
    for (std::size_t t = 0; t < iTitles.size(); ++t) {
      for (const Outcome outcome : {Outcome::Passed, Outcome::Failed, Outcome::Other}) {
        for (const bool recorded : {false, true}) {
          std::string head = "{";
          head.append(Line(1)).append("\"ruleId\": \"").append(Escaped(iRuleIds[t])).append("\",");
          head.append(Line(1)).append("\"ruleIndex\": ");
          AppendNumber(head, static_cast<long long>(t));
          head.append(",").append(Line(1)).append("\"kind\": \"").append(KindOf(outcome)).append("\",");
          head.append(Line(1)).append("\"level\": \"").append(outcome == Outcome::Failed ? "error" : "none").append("\",");
          head.append(Line(1)).append("\"message\": {").append(Line(2)).append("\"text\": \"").append(Escaped(iTitles[t]));
          head.append(": ").append(recorded ? MOXDqReport::OutcomeName(outcome) : "not recorded").append(" on ");
          mHeads[HeadOf(t, outcome, recorded)] = std::move(head);
        }
      }
    }
    for (const bool recorded : {true, false}) {
      std::string& tail = recorded ? mRecordedTail : mUnrecordedTail;
      tail.append(",").append(Line(2)).append("\"recorded\": ").append(recorded ? "true" : "false");
      tail.append(Line(1)).append("}").append(Line(0)).append("}");
    }
  }

 private:
  friend class ResultLayout;
  static constexpr std::size_t kOutcomes = 3;

  // Where the head of a title, outcome and recorded flag is kept.
  static std::size_t HeadOf(std::size_t iTitle, Outcome iOutcome, bool iRecorded) noexcept {
    const std::size_t outcome = MOXDqReport::ByOutcome<std::size_t>(iOutcome, 0, 1, 2);
    return (iTitle * kOutcomes + outcome) * 2 + (iRecorded ? 1 : 0);
  }

  std::vector<std::string> mHeads;  // by title, outcome and whether recorded: up to the message's path
  std::string mRecordedTail;        // from after the weight to the result's end, recorded
  std::string mUnrecordedTail;      // the same, not recorded
};

// The results of one node after another.
class ResultLayout {
 public:
  explicit ResultLayout(const ResultHeads& iHeads) : mHeads(iHeads) {}

  // The node the next results are on: its index and its path (made valid UTF-8 here).
  void Node(std::size_t iNode, std::string_view iPath) {
    mPath.clear();
    mEscaping.Append(mPath, iPath);
    const std::string& path = mPath;
    mNode.assign(path).append("\"").append(Line(1)).append("},");
    mNode.append(Line(1)).append("\"locations\": [").append(Line(2)).append("{").append(Line(3));
    mNode.append("\"logicalLocations\": [").append(Line(4)).append("{").append(Line(5)).append("\"index\": ");
    AppendNumber(mNode, static_cast<long long>(iNode));
    mNode.append(",").append(Line(5)).append("\"fullyQualifiedName\": \"").append(path).append("\"");
    mNode.append(Line(4)).append("}").append(Line(3)).append("]").append(Line(2)).append("}").append(Line(1)).append("],");
    mNode.append(Line(1)).append("\"properties\": {").append(Line(2)).append("\"weight\": ");
  }

  // One result of the current node, handed to iWrite in its parts: the head of its title and
  // outcome, the node's part, its weight, the rest.
  template <typename Write>
  void Result(const MOXDqReport::Check& iCheck, Write&& iWrite) const {
    char digits[16];
    std::string_view weight("null");
    if (iCheck.hasWeight) weight = std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, iCheck.weight).ptr - digits));
    iWrite({mHeads.mHeads[ResultHeads::HeadOf(iCheck.title, iCheck.outcome, iCheck.recorded)], mNode, weight,
            iCheck.recorded ? mHeads.mRecordedTail : mHeads.mUnrecordedTail});
  }

 private:
  const ResultHeads& mHeads;
  std::string mNode;  // the current node's: from its path in the message to the weight
  std::string mPath;  // the current node's path, escaped
  Escaping mEscaping;
};

// The elements of the open array for the nodes of a large log laid in parts (MOXDqReportParts), each
// part's by iLay(writer, from, to); iBefore(node): whether the array holds elements before node's.
template <typename Json, typename Before, typename Lay>
void InParts(Json& ioJson, const MOXDqReport& iReport, const std::vector<int>& iCuts, Before&& iBefore, Lay&& iLay) {
  if (iCuts.size() <= 2) {
    iLay(ioJson, 0, static_cast<int>(iReport.Nodes().size()));
    return;
  }
  const std::vector<MOXDqReportJsonIndented::Open> open = ioJson.Raw().Levels();
  MOXDqReportJsonParts(
      ioJson, iCuts,
      [&](std::size_t iPart) {
        std::vector<MOXDqReportJsonIndented::Open> at = open;
        at.back().values = iBefore(iCuts[iPart]) ? 1 : 0;
        return at;
      },
      iLay);
  if (iBefore(static_cast<int>(iReport.Nodes().size()))) ioJson.Raw().Counted();
}

}  // namespace

void MOXDqReportSarif::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const auto& nodes = iReport.Nodes();
  const auto& checks = iReport.Checks();
  const std::vector<std::string> ruleIds = RuleIds(iReport.Titles());
  // A rule's weight: the first weight recorded for a check of that title.
  std::vector<const MOXDqReport::Check*> firstWeighted(iReport.Titles().size(), nullptr);
  for (const MOXDqReport::Check& check : checks)
    if (check.hasWeight && !firstWeighted[check.title]) firstWeighted[check.title] = &check;

  MOXDqReportJsonWriter<> json(oOut, iOptions.json);
  auto& raw = json.Raw();
  raw.StartObject();
  json.Text("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
  json.Text("version", "2.1.0");
  json.Key("runs");
  raw.StartArray();
  raw.StartObject();

  json.Key("tool");
  raw.StartObject();
  json.Key("driver");
  raw.StartObject();
  json.Texts({{"name", MOXDqReportTool::kName}, {"version", MOXDqReportTool::Version()}});
  json.Key("rules");
  raw.StartArray();
  for (std::size_t t = 0; t < ruleIds.size(); ++t) {
    raw.StartObject();
    json.Text("id", ruleIds[t]);
    json.Text("name", iReport.Titles()[t]);
    json.Key("shortDescription");
    raw.StartObject();
    json.Text("text", iReport.Titles()[t]);
    raw.EndObject();
    json.Key("properties");
    raw.StartObject();
    json.Key("weight");
    if (firstWeighted[t]) raw.Int(firstWeighted[t]->weight);
    else raw.Null();
    raw.EndObject();
    raw.EndObject();
  }
  raw.EndArray();
  raw.EndObject();
  raw.EndObject();

  json.Key("logicalLocations");
  raw.StartArray();
  const std::vector<int> cuts = MOXDqReportParts::Cuts(iReport);
  InParts(
      json, iReport, cuts, [](int iNode) { return iNode > 0; },
      [&](auto& ioPart, int iFrom, int iTo) {
        LocationLayout locations;
        std::string location;  // one buffer for every location
        iReport.WalkPart(
            iFrom, iTo,
            [&](int iNode, const std::string& iPath) {
              locations.Lay(nodes[iNode], iPath, location);
              ioPart.Laid(rapidjson::kObjectType, {location});
            },
            [](int) {});
      });
  raw.EndArray();

  json.Key("results");
  raw.StartArray();
  // Each title made valid UTF-8 once and a node's path once for its results, not for each result
  // that names them; the message joins them with ASCII only, so it is valid too.
  std::vector<std::string> titles;
  titles.reserve(iReport.Titles().size());
  for (const std::string& title : iReport.Titles()) titles.push_back(Valid(title));
  const ResultHeads heads(titles, ruleIds);
  // In the order of the nodes, as the walk goes, with the path it keeps; a node's checks come before
  // those of the nodes after it.
  const auto resultsBefore = [&](int iNode) {
    return iNode < static_cast<int>(nodes.size()) ? nodes[iNode].firstCheck > 0 : !checks.empty();
  };
  InParts(json, iReport, cuts, resultsBefore, [&](auto& ioPart, int iFrom, int iTo) {
    ResultLayout layout(heads);
    iReport.WalkPart(
        iFrom, iTo,
        [&](int iNode, const std::string& iPath) {
          const MOXDqReport::Node& node = nodes[iNode];
          if (node.firstCheck == node.endCheck) return;
          layout.Node(static_cast<std::size_t>(iNode), iPath);
          for (int c = node.firstCheck; c < node.endCheck; ++c) {
            layout.Result(checks[c], [&](std::initializer_list<std::string_view> iParts) { ioPart.Laid(rapidjson::kObjectType, iParts); });
          }
        },
        [](int) {});
  });
  raw.EndArray();

  json.Key("properties");
  raw.StartObject();
  json.Texts({{"resultName", heading.resultName},
              {"revision", heading.revision},
              {"title", heading.title},
              {"owner", heading.owner},
              {"date", heading.created},
              {"profile", heading.profileId},
              {"profileName", heading.profileName},
              {"object", heading.objectLabel},
              {"objectPhysicalid", heading.objectId}});
  json.Score("score", iReport.Totals().Score());
  raw.EndObject();

  raw.EndObject();
  raw.EndArray();
  raw.EndObject();
  json.Flush();
  oOut << "\n";
}
