#pragma once
#include <iosfwd>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// The whole report model as JSON, for scripts. The layout is documented in docs/moxdq.md and kept
// stable: members are only ever added.
class MOXDqReportJson {
 public:
  // Reads iOptions.json.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
