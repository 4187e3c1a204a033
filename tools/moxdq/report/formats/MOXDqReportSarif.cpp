#include "MOXDqReportSarif.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <charconv>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"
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

// The results are the bulk of a log, one for each check of each node, all of one shape. Each is laid
// out here as the indented writer lays out an object, and handed to the writer whole: the same bytes,
// without a token at a time. What depends on the check's title and outcome is laid out once for each
// title and outcome, what depends on the node once for each node; texts are escaped once.
class ResultLayout {
 public:
  // iTitles valid UTF-8, iRuleIds the rule of each.
  ResultLayout(const std::vector<std::string>& iTitles, const std::vector<std::string>& iRuleIds) {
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

  // The node the next results are on: its index and its path, valid UTF-8.
  void Node(std::size_t iNode, std::string_view iPath) {
    const std::string path = Escaped(iPath);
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
    iWrite({mHeads[HeadOf(iCheck.title, iCheck.outcome, iCheck.recorded)], mNode, weight, iCheck.recorded ? mRecordedTail : mUnrecordedTail});
  }

 private:
  // A result is an element of "results", four levels down (the log, "runs", the run, "results");
  // the writer indents each level by two spaces.
  static constexpr std::size_t kLevel = 4;
  static constexpr std::size_t kIndent = 2;
  static constexpr std::size_t kDeepest = 5;  // the members of the innermost location

  static constexpr std::size_t kOutcomes = 3;

  // Where the head of a title, outcome and recorded flag is kept.
  static std::size_t HeadOf(std::size_t iTitle, Outcome iOutcome, bool iRecorded) noexcept {
    const std::size_t outcome = MOXDqReport::ByOutcome<std::size_t>(iOutcome, 0, 1, 2);
    return (iTitle * kOutcomes + outcome) * 2 + (iRecorded ? 1 : 0);
  }

  // A line break and the indentation of a line iDepth levels inside the result.
  static std::string_view Line(std::size_t iDepth) {
    static const std::string lines = "\n" + std::string((kLevel + kDeepest) * kIndent, ' ');
    return std::string_view(lines).substr(0, 1 + (kLevel + iDepth) * kIndent);
  }
  static void AppendNumber(std::string& ioText, long long iValue) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, iValue).ptr;
    ioText.append(digits, end);
  }

  std::vector<std::string> mHeads;  // by title, outcome and whether recorded: up to the message's path
  std::string mNode;                // the current node's: from its path in the message to the weight
  std::string mRecordedTail;        // from after the weight to the result's end, recorded
  std::string mUnrecordedTail;      // the same, not recorded
};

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
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        raw.StartObject();
        json.Text("name", node.instance);
        json.Text("fullyQualifiedName", iPath);
        json.Text("kind", "object");
        if (node.parent >= 0) json.Number("parentIndex", node.parent);
        json.Key("properties");
        raw.StartObject();
        json.Text("physicalid", node.physicalId);
        json.Text("type", node.type);
        json.Score("score", node.total.Score());
        json.Counts(node.total);
        raw.EndObject();
        raw.EndObject();
      },
      [](int) {});
  raw.EndArray();

  json.Key("results");
  raw.StartArray();
  // A node's path and each title made valid UTF-8 once, not for each result that names them; the
  // message joins them with ASCII only, so it is valid too.
  std::vector<std::string> titles;
  titles.reserve(iReport.Titles().size());
  for (const std::string& title : iReport.Titles()) titles.push_back(Valid(title));
  ResultLayout layout(titles, ruleIds);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const MOXDqReport::Node& node = nodes[n];
    if (node.firstCheck == node.endCheck) continue;
    layout.Node(n, Valid(iReport.Path(static_cast<int>(n))));
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      layout.Result(checks[c], [&](std::initializer_list<std::string_view> iParts) { json.Laid(rapidjson::kObjectType, iParts); });
    }
  }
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
