#pragma once
// The programs that read moxdq's reports the way their users' tools do: the SARIF multitool (npm),
// python3-junitparser (Debian) and headless Chromium (Debian). scripts/ensure-report-consumers.sh
// installs them; a test whose reader is missing is skipped with the reason, except under CI, where
// the reader must be there.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MOXDqProcess.h"

class MOXDqReportReaders {
 public:
  // Why the reader cannot run, or nothing when it can.
  static std::optional<std::string> MissingSarifMultitool();
  static std::optional<std::string> MissingJunitparser();
  static std::optional<std::string> MissingChromium();
  // Under CI a missing reader fails the test instead of skipping it.
  static bool Required();

  // `sarif-multitool validate FILE`: its output; the exit code in run.exitCode.
  static MOXDqRun ValidateSarif(const std::filesystem::path& iFile);
  // tests/tools/report_readers.py COMMAND FILE: its JSON on stdout.
  static MOXDqRun Read(const std::string& iCommand, const std::filesystem::path& iFile);
  // Headless Chromium on the page with a profile folder of its own under iScratch and every
  // request logged to iScratch/net.json; iAction is --dump-dom or --screenshot=FILE.
  static MOXDqRun Chromium(const std::filesystem::path& iPage, const std::filesystem::path& iScratch,
                           const std::string& iAction);
};

// Skips (or, under CI, fails) the test when the reader is missing.
#define MOXDQ_NEED_READER(missing)                                                    \
  do {                                                                                \
    if (const auto why = (missing)) {                                                 \
      if (MOXDqReportReaders::Required()) FAIL() << *why << " (CI must install it)"; \
      GTEST_SKIP() << *why << "; scripts/ensure-report-consumers.sh installs it";     \
    }                                                                                 \
  } while (false)
