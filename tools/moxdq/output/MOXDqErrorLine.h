#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include "MOXResult.h"

// How a failure reaches the user: "moxdq: what failed" on one line of stderr, or under --json one
// JSON object on one line: {"error": "what failed", "exitCode": 2, "result": "0x80040303" or null}.
// A warning (the command goes on) likewise: "moxdq: warning: ..." or {"warning": "..."}.
class MOXDqErrorLine {
 public:
  static void Print(const std::string& iMessage, int iExitCode, const std::optional<MOXResult>& iResult, bool iJson,
                    std::ostream& oErr);
  static void Warn(const std::string& iMessage, bool iJson, std::ostream& oErr);
};
