#include "MOXDqReportTreeJson.h"

#include <ostream>

#include "MOXDqReport.h"
#include "MOXDqReportJsonWriter.h"

void MOXDqReportTreeJson::Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut) {
  MOXDqReportJsonNested(iReport, iOptions.json, oOut, [&](auto& ioJson) {
    const MOXDqReport::Heading& heading = iReport.heading;
    ioJson.Raw().StartObject();
    ioJson.Member("result", [&] {
      ioJson.Verbatim("name", heading.resultName);
      ioJson.Verbatim("revision", heading.revision);
      ioJson.Verbatim("title", heading.title);
    });
    ioJson.Member("profile", [&] {
      ioJson.Verbatim("id", heading.profileId);
      ioJson.Verbatim("name", heading.profileName);
    });
    MOXDqReportJsonTree(
        iReport, ioJson,
        [&](const MOXDqReport::Node& iNode, const std::string&) {
          ioJson.Verbatim("instance", iNode.instance);
          ioJson.Verbatim("physicalid", iNode.physicalId);
          ioJson.Verbatim("type", iNode.type);
        },
        [&](const MOXDqReport::Check& iCheck) {
          ioJson.Verbatim("title", iReport.TitleOf(iCheck));
          ioJson.Weight("weight", iCheck);
          ioJson.Key("outcome");
          if (iCheck.recorded) ioJson.Raw().String(MOXDqReport::OutcomeName(iCheck.outcome));
          else ioJson.Raw().Null();
        });
    const MOXDqReport::Tally totals = iReport.Totals();
    ioJson.Member("summary", [&] {
      ioJson.Number("passed", totals.passed);
      ioJson.Number("failed", totals.failed);
      ioJson.Number("other", totals.other);
      ioJson.Number("weight", iReport.RecordedWeight());
    });
    ioJson.Raw().EndObject();
  });
  oOut << "\n";
}
