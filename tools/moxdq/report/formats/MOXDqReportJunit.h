#pragma once
#include <iosfwd>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// The report as JUnit XML the way CI servers read it: a testsuite for each node that has checks, a
// testcase for each check outcome (classname the node's path, name the check's title), a failure for
// each failed check, skipped for other; the node's counts and score as properties.
class MOXDqReportJunit {
 public:
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
