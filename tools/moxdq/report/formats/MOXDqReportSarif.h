#pragma once
#include <iosfwd>
#include "MOXDqReportJson.h"

class MOXDqReport;

// The report as a SARIF 2.1.0 log: each check title a rule, each check outcome a result (kind pass,
// fail or notApplicable), each node a logical location whose fully qualified name is its path.
class MOXDqReportSarif {
 public:
  // Reads iOptions.json.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
