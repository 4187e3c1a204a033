/*
 * Returns MOXDQ_VERSION as a new string on each call.
 */
#include "MOXDqReportTool.h"

std::string MOXDqReportTool::Version() { return MOXDQ_VERSION; }
