/*
 * Writes a report as one JSON object: tool, result heading, object, profile, overall score and
 * counts, then the node tree with its checks. Structure calls go to the raw RapidJSON writer and
 * texts go through the wrapper, but both feed the same stream, so their order is the order of the
 * output. Each key must be followed by exactly one value.
 */
#include "MOXDqReportJson.h"

#include <ostream>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"
#include "MOXDqReportTool.h"

void MOXDqReportJson::Write(const MOXDqReport& iReport, const Filter& iFilter, std::ostream& oOut) {
  MOXDqReportJsonWriter json(oOut, iFilter);
  auto& raw = json.Raw();
  const MOXDqReport::Heading& heading = iReport.heading;
  raw.StartObject();
  json.Key("tool");
  raw.StartObject();
  json.Text("name", MOXDqReportTool::kName);
  json.Text("version", MOXDqReportTool::Version());
  raw.EndObject();
  json.Key("result");
  raw.StartObject();
  json.Text("name", heading.resultName);
  json.Text("revision", heading.revision);
  json.Text("title", heading.title);
  json.Text("owner", heading.owner);
  json.Key("created");
  // An empty creation date becomes null, not an empty string.
  if (heading.created.empty()) raw.Null();
  else json.Text(heading.created);
  raw.EndObject();
  json.Key("object");
  raw.StartObject();
  json.Text("instance", heading.objectLabel);
  json.Text("physicalid", heading.objectId);
  raw.EndObject();
  json.Key("profile");
  raw.StartObject();
  json.Text("id", heading.profileId);
  json.Text("name", heading.profileName);
  raw.EndObject();
  const MOXDqReport::Tally totals = iReport.Totals();
  json.Score("score", totals.Score());
  json.Key("counts");
  raw.StartObject();
  json.Counts(totals);
  raw.EndObject();

  json.Key("tree");
  // The key already written needs a value even when there are no nodes to walk.
  if (iReport.Empty()) raw.Null();
  const auto& nodes = iReport.Nodes();
  // The first callback leaves the node's object and its children array open, so nodes visited
  // below it land inside that array. The second callback closes both, array first. For a parent
  // with one child the calls run open, open, close, close.
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        raw.StartObject();
        json.Text("instance", node.instance);
        json.Text("physicalid", node.physicalId);
        json.Text("type", node.type);
        json.Text("path", iPath);
        json.Score("score", node.total.Score());
        json.Key("counts");
        raw.StartObject();
        json.Counts(node.total);
        raw.EndObject();
        json.Key("checks");
        raw.StartArray();
        for (int c = node.firstCheck; c < node.endCheck; ++c) {
          const MOXDqReport::Check& check = iReport.Checks()[c];
          raw.StartObject();
          json.Text("title", iReport.TitleOf(check));
          json.Key("weight");
          // Null keeps a check without a weight apart from one whose weight is 0.
          if (check.hasWeight) raw.Int(check.weight);
          else raw.Null();
          json.Text("outcome", MOXDqReport::OutcomeName(check.outcome));
          json.Key("recorded");
          raw.Bool(check.recorded);
          raw.EndObject();
        }
        raw.EndArray();
        json.Key("children");
        raw.StartArray();
      },
      [&](int) {
        raw.EndArray();
        raw.EndObject();
      });
  raw.EndObject();
  // The newline goes straight to oOut, so the buffered pieces must be out before it.
  json.Flush();
  oOut << "\n";
}
