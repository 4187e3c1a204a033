#pragma once
#include <string>

// The program that writes the reports, as the formats name it.
struct MOXDqReportTool {
  static constexpr const char* kName = "moxdq";
  static std::string Version();
};
