#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// One format of moxdq report: its name, whether it shows the object's other results, and its writer.
// Adding a format is one row in MOXDqReportFormat.cpp and one writer with this signature.
struct MOXDqReportFormat {
  using Write = void (*)(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);

  const char* name;
  bool showsHistory;  // true: the writer reads iOptions.history, which costs a rebuild of every result
  Write write;

  // In the order help names them.
  static const std::vector<MOXDqReportFormat>& All();
  // Null when no format has that name.
  static const MOXDqReportFormat* Find(std::string_view iName);
  static std::vector<std::string> Names();
  // "text, json, sarif, junit or html".
  static std::string Listed();
};
