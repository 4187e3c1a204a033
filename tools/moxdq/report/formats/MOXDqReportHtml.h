#pragma once
#include <iosfwd>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// The report as one self-contained HTML page: inline CSS and SVG only, no script, nothing fetched
// (its content security policy forbids every request), readable offline and printable. A header with
// the result, object, profile, date and score; a chart of the score per top-level node; the trend of
// the object's results when there are several; a summary of the checks, failed first; the product
// tree, collapsible, each node with its score bar and each check marked by colour and by symbol.
class MOXDqReportHtml {
 public:
  // Reads iOptions.history.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
