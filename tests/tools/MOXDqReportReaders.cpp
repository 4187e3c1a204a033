/*
 * Runs outside programs over moxdq's reports and tells whether those programs are installed. The
 * runs go through Bounded, which puts the reader's command line behind timeout and starts it with
 * MOXDqProcess, so output capture and the scratch data folder work as they do for moxdq. The
 * Missing checks differ in depth: the multitool and Chromium are only looked up on disk, while
 * junitparser is really imported by the interpreter that later reads the reports.
 */
#include "MOXDqReportReaders.h"

#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Every reader runs under timeout(1): a reader that hangs ends the test, not the suite.
constexpr const char* kTimeout = "/usr/bin/timeout";
constexpr const char* kSeconds = "120";
// Debian's interpreter, the one python3-junitparser is installed for.
constexpr const char* kPython = "/usr/bin/python3";

fs::path SourceDir() {
  const char* folder = std::getenv("MOX_SOURCE_DIR");
  return folder && *folder ? fs::path(folder) : fs::path(MOX_SOURCE_DIR);
}

fs::path Multitool() { return SourceDir() / "build/consumers/node_modules/.bin/sarif-multitool"; }

MOXDqRun Bounded(std::vector<std::string> iArguments) {
  // These must come before the reader's path, since timeout takes what follows the duration as the
  // command. A reader still running after 120 seconds gets SIGTERM, and SIGKILL 10 seconds after
  // that.
  iArguments.insert(iArguments.begin(), {"--kill-after=10", kSeconds});
  // The multitool is a .NET program: without ICU data it needs the invariant culture.
  // An absolute program path stands as it is beside the build folder's.
  return MOXDqProcess(std::move(iArguments), kTimeout).Set("DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "1").Run();
}

}  // namespace

// Unset, empty, "false" and "0" count as not under CI; other text, even "no", makes the readers
// required.
bool MOXDqReportReaders::Required() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

std::optional<std::string> MOXDqReportReaders::MissingSarifMultitool() {
  if (!fs::exists(Multitool())) return "no SARIF multitool at " + Multitool().string();
  return std::nullopt;
}

std::optional<std::string> MOXDqReportReaders::MissingJunitparser() {
  const MOXDqRun run = Bounded({kPython, "-c", "import junitparser"});
  if (run.exitCode != 0) return "python3-junitparser cannot be imported: " + run.err;
  return std::nullopt;
}

std::optional<std::string> MOXDqReportReaders::MissingChromium() {
  if (!fs::exists("/usr/bin/chromium")) return std::string("no /usr/bin/chromium");
  return std::nullopt;
}

MOXDqRun MOXDqReportReaders::ValidateSarif(const fs::path& iFile) {
  return Bounded({Multitool().string(), "validate", iFile.string()});
}

MOXDqRun MOXDqReportReaders::Read(const std::string& iCommand, const fs::path& iFile) {
  return Bounded({kPython, (SourceDir() / "tests/tools/report_readers.py").string(), iCommand, iFile.string()});
}

MOXDqRun MOXDqReportReaders::Chromium(const fs::path& iPage, const fs::path& iScratch, const std::string& iAction) {
  static int runs = 0;
  // The counter gives each run in this process a fresh profile, profile-1 and then profile-2,
  // whereas runs that share iScratch also share net.json.
  const fs::path profile = iScratch / ("profile-" + std::to_string(++runs));
  std::vector<std::string> arguments{"/usr/bin/chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.string(),
                                     // Nothing resolves: not even the browser's own requests leave the machine.
                                     "--host-resolver-rules=MAP * ~NOTFOUND",
                                     "--log-net-log=" + (iScratch / "net.json").string(),
                                     "--net-log-capture-mode=Default",
                                     "--window-size=1200,1600",
                                     iAction};
  // Chromium does not start as root with its sandbox on. The switch goes in at position 1 because
  // position 0 is the program that timeout starts.
  if (geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
  // A file URL needs an absolute path, so a relative page is completed from the current folder.
  arguments.push_back("file://" + fs::absolute(iPage).string());
  return Bounded(std::move(arguments));
}
