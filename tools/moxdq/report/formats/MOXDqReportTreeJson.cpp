/*
 * Writes one JSON object by handing a callback to MOXDqReportJsonNested, which supplies the
 * writer. The callback emits the heading's result and profile, then lets MOXDqReportJsonTree walk
 * the nodes, calling one lambda for a node's fields and one for a check's. The summary comes last,
 * from the root's tally.
 */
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
        [](auto& ioPart, const MOXDqReport::Node& iNode, const std::string&) {
          ioPart.Verbatim("instance", iNode.instance);
          ioPart.Verbatim("physicalid", iNode.physicalId);
          ioPart.Verbatim("type", iNode.type);
        },
        [&iReport](auto& ioPart, const MOXDqReport::Check& iCheck) {
          ioPart.Verbatim("title", iReport.TitleOf(iCheck));
          ioPart.Weight("weight", iCheck);
          ioPart.Key("outcome");
          // A check without a tuple is written as null here, yet the summary still counts it under
          // "other".
          if (iCheck.recorded) ioPart.Raw().String(MOXDqReport::OutcomeName(iCheck.outcome));
          else ioPart.Raw().Null();
        });
    const MOXDqReport::Tally totals = iReport.Totals();
    ioJson.Member("summary", [&] {
      ioJson.Number("passed", totals.passed);
      ioJson.Number("failed", totals.failed);
      ioJson.Number("other", totals.other);
      // Negative weights lower this sum, unlike the tallies: recorded weights 5 and -2 give 3.
      ioJson.Number("weight", iReport.RecordedWeight());
    });
    ioJson.Raw().EndObject();
  });
  oOut << "\n";
}
