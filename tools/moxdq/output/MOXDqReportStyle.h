#pragma once
#include "MOXDqReportOptions.h"
#include "MOXDqReportText.h"

// How the report writers reach moxdq's output: texts from outside through moxdq's one escaping step,
// colour only where it is wanted.
namespace MOXDqReportStyle {

// iColour: paint (a terminal that wants colour).
MOXDqReportText::Style Text(bool iColour);
// The escaping every JSON output of moxdq goes through.
MOXDqReportOptions::Filter Json();
// Both, for the writer of any format.
MOXDqReportOptions Options(bool iColour);

}  // namespace MOXDqReportStyle
