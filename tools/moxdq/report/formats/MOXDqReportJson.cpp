/*
 * Lays a report's heading, totals and node tree as one JSON object. MOXDqReportJsonNested picks
 * the writer by the tree's depth, and WriteReport drives it, leaving the nesting to
 * MOXDqReportJsonTree.
 */
#include "MOXDqReportJson.h"

#include <ostream>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"
#include "MOXDqReportTool.h"

namespace {

// A template because the indented and the compact writer are different types.
template <typename Json>
void WriteReport(const MOXDqReport& iReport, Json& json) {
  auto& raw = json.Raw();
  const MOXDqReport::Heading& heading = iReport.heading;
  raw.StartObject();
  json.Member("tool", [&] { json.Texts({{"name", MOXDqReportTool::kName}, {"version", MOXDqReportTool::Version()}}); });
  json.Member("result", [&] {
    json.Texts({{"name", heading.resultName}, {"revision", heading.revision}, {"title", heading.title}, {"owner", heading.owner}});
    json.Date("created", heading.created);
  });
  json.Object("object", heading);
  json.Member("profile", [&] { json.Texts({{"id", heading.profileId}, {"name", heading.profileName}}); });
  const MOXDqReport::Tally totals = iReport.Totals();
  json.Score("score", totals.Score());
  json.Member("counts", [&] { json.Counts(totals); });

  // Both callbacks write to ioPart, not json: a large indented tree is laid by several writers on
  // threads, so they may only read the report.
  MOXDqReportJsonTree(
      iReport, json,
      [](auto& ioPart, const MOXDqReport::Node& iNode, const std::string& iPath) {
        ioPart.Texts({{"instance", iNode.instance}, {"physicalid", iNode.physicalId}, {"type", iNode.type}, {"path", iPath}});
        ioPart.Score("score", iNode.total.Score());
        ioPart.Member("counts", [&] { ioPart.Counts(iNode.total); });
      },
      [&iReport](auto& ioPart, const MOXDqReport::Check& iCheck) {
        // These bytes are reused for later checks with an equal layout key, so nothing here may
        // depend on the node or its path.
        ioPart.Text("title", iReport.TitleOf(iCheck));
        ioPart.Weight("weight", iCheck);
        ioPart.Text("outcome", MOXDqReport::OutcomeName(iCheck.outcome));
        ioPart.Key("recorded");
        ioPart.Raw().Bool(iCheck.recorded);
      });
  raw.EndObject();
}

}  // namespace

void MOXDqReportJson::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  MOXDqReportJsonNested(iReport, iOptions.json, oOut, [&](auto& ioJson) { WriteReport(iReport, ioJson); });
  // Goes straight to the stream, which is in order only because the writer has been flushed by
  // now.
  oOut << "\n";
}
