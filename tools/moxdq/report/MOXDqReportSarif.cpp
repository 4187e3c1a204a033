/*
 * Writes a report as a SARIF 2.1.0 log with a single run. Each distinct check title becomes a
 * rule, each node a logical location and each check a result, passed ones included. Results refer
 * to rules and locations by array position, so the order in which those arrays are written has to
 * agree with the title and node numbers of the report. Heading data and the overall score close
 * the run as properties.
 */
#include "MOXDqReportSarif.h"

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportEscape.h"
#include "MOXDqReportJsonWriter.h"
#include "MOXDqReportTool.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// A stable rule id from a check title: lower-case letters and digits joined by dashes, made unique.
std::vector<std::string> RuleIds(const std::vector<std::string>& iTitles) {
  // The result runs parallel to iTitles: position t holds the id for title t. For example, "Mass >
  // 0 kg" becomes "mass-0-kg", as a run of other characters shrinks to one dash and none is kept
  // at either end.
  std::vector<std::string> ids;
  std::set<std::string> taken;
  for (const std::string& title : iTitles) {
    std::string id;
    for (const char c : title) {
      // isalnum needs a value in unsigned char range; a plain negative char would be undefined
      // behaviour. The test against 0x80 keeps ids ASCII whatever the locale.
      const unsigned char u = static_cast<unsigned char>(c);
      if (std::isalnum(u) && u < 0x80) id += static_cast<char>(std::tolower(u));
      else if (!id.empty() && id.back() != '-') id += '-';
    }
    while (!id.empty() && id.back() == '-') id.pop_back();
    // A title without any ASCII letter or digit would otherwise have no id at all.
    if (id.empty()) id = "check";
    std::string unique = id;
    // Titles "Mass" and "mass!" both reduce to "mass", so the second becomes "mass-2". Each
    // candidate is tested against all ids taken so far, including those that already end in a
    // number. Which title gets the suffix depends on title order.
    for (int n = 2; !taken.insert(unique).second; ++n) unique = id + "-" + std::to_string(n);
    ids.push_back(unique);
  }
  return ids;
}

std::string Valid(std::string iText) {
  if (MOXDqReportEscape::IsUtf8(iText)) return iText;
  return MOXDqReportEscape::Utf8(iText);
}

const char* KindOf(Outcome iOutcome) { return MOXDqReport::ByOutcome(iOutcome, "pass", "fail", "notApplicable"); }

}  // namespace

void MOXDqReportSarif::Write(const MOXDqReport& iReport, const MOXDqReportJson::Filter& iFilter, std::ostream& oOut) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const auto& nodes = iReport.Nodes();
  const auto& checks = iReport.Checks();
  // Indexed by a check's title number, like firstWeighted and titles below.
  const std::vector<std::string> ruleIds = RuleIds(iReport.Titles());
  // A rule's weight: the first weight recorded for a check of that title.
  std::vector<const MOXDqReport::Check*> firstWeighted(iReport.Titles().size(), nullptr);
  // The pointers refer to checks inside iReport and are used only during this call. A title whose
  // checks all lack a weight stays null and is written as a null weight.
  for (const MOXDqReport::Check& check : checks)
    if (check.hasWeight && !firstWeighted[check.title]) firstWeighted[check.title] = &check;

  MOXDqReportJsonWriter<> json(oOut, iFilter);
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
  // A rule's position here is what ruleIndex names in the results, so no title may be skipped or
  // moved.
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
  // The array is flat, and parentIndex as well as each result's location index hold node numbers.
  // This relies on the walk visiting nodes in the order of Nodes(). The closing callback has
  // nothing to do, since each object is completed at once.
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        raw.StartObject();
        json.Text("name", node.instance);
        json.Text("fullyQualifiedName", iPath);
        json.Text("kind", "object");
        // A root has no parent, so the member is left out.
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
  std::string message;  // one buffer for every result's message
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const MOXDqReport::Node& node = nodes[n];
    // The path is built only for nodes that have checks, as no result would use it otherwise.
    const std::string path = node.firstCheck != node.endCheck ? Valid(iReport.Path(static_cast<int>(n))) : std::string();
    for (int c = node.firstCheck; c < node.endCheck; ++c) {
      const MOXDqReport::Check& check = checks[c];
      const std::string& title = titles[check.title];
      raw.StartObject();
      json.Text("ruleId", ruleIds[check.title]);
      json.Number("ruleIndex", check.title);
      json.Text("kind", KindOf(check.outcome));
      // SARIF allows a level other than "none" only for results of kind "fail".
      json.Text("level", check.outcome == Outcome::Failed ? "error" : "none");
      json.Key("message");
      raw.StartObject();
      // assign replaces the previous text but can reuse the buffer. An unrecorded check titled
      // Mass reads "Mass: not recorded on " and then the path, whatever its outcome value.
      message.assign(title).append(": ");
      message.append(check.recorded ? MOXDqReport::OutcomeName(check.outcome) : "not recorded").append(" on ").append(path);
      json.Verbatim("text", message);
      raw.EndObject();
      json.Key("locations");
      raw.StartArray();
      raw.StartObject();
      json.Key("logicalLocations");
      raw.StartArray();
      raw.StartObject();
      // The position of this node in the run's logicalLocations array.
      json.Number("index", static_cast<long long>(n));
      json.Verbatim("fullyQualifiedName", path);
      raw.EndObject();
      raw.EndArray();
      raw.EndObject();
      raw.EndArray();
      json.Key("properties");
      raw.StartObject();
      json.Weight("weight", check);
      json.Key("recorded");
      raw.Bool(check.recorded);
      raw.EndObject();
      raw.EndObject();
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
  // Buffered output has to leave before the newline, which bypasses the writer.
  json.Flush();
  oOut << "\n";
}
