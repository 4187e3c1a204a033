#include "MOXDqReportJson.h"

#include <ostream>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"
#include "MOXDqReportTool.h"

namespace {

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

  MOXDqReportJsonTree(
      iReport, json,
      [&](const MOXDqReport::Node& iNode, const std::string& iPath) {
        json.Texts({{"instance", iNode.instance}, {"physicalid", iNode.physicalId}, {"type", iNode.type}, {"path", iPath}});
        json.Score("score", iNode.total.Score());
        json.Member("counts", [&] { json.Counts(iNode.total); });
      },
      [&](const MOXDqReport::Check& iCheck) {
        json.Text("title", iReport.TitleOf(iCheck));
        json.Weight("weight", iCheck);
        json.Text("outcome", MOXDqReport::OutcomeName(iCheck.outcome));
        json.Key("recorded");
        raw.Bool(iCheck.recorded);
      });
  raw.EndObject();
}

}  // namespace

void MOXDqReportJson::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  MOXDqReportJsonNested(iReport, iOptions.json, oOut, [&](auto& ioJson) { WriteReport(iReport, ioJson); });
  oOut << "\n";
}
