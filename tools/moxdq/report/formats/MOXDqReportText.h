#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include "MOXDqReportOptions.h"

class MOXDqReport;

// The report as an indented tree a person reads at a glance: each node with its instance and its
// score, each check with its mark, title, weight and outcome, then the totals.
class MOXDqReportText {
 public:
  using Tone = MOXDqReportOptions::Tone;
  using Style = MOXDqReportOptions::Style;

  // Reads iOptions.text and iOptions.scores.
  static void Write(const MOXDqReport& iReport, const MOXDqReportOptions& iOptions, std::ostream& oOut);
};
