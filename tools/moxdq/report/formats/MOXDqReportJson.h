#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// The whole report model as JSON, for scripts. The layout is documented in docs/moxdq.md and kept
// stable: members are only ever added.
class MOXDqReportJson {
 public:
  using Filter = MOXDqReportOptions::Filter;

  // Reads iOptions.json.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
