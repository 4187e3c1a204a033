#pragma once
#include <iosfwd>

#include "MOXDqReportJson.h"

class MOXDqReport;

// The plain report tree as JSON (tree --json): the result, the profile, the nested nodes with their
// checks, and the counts. Indented, unless the tree is deeper than the indented levels.
class MOXDqReportTreeJson {
 public:
  // Reads iOptions.json.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
