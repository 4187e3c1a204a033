// mox_bench: our hot paths beside what the underlying libraries do, as ratios measured in one run.
//   mox_bench [--filter=REGEX] [--rounds=N] [--min-time=SECONDS] [--list] [--help]
// Each case runs in a process of its own; the table goes to stdout. Exit status 0 when every case
// met its target, 2 when one did not, 1 on a usage error.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <regex>
#include <string>
#include "MOXBenchCase.h"
#include "MOXBenchRunner.h"
#include "MOXBenchTable.h"

namespace {

constexpr const char* kUsage =
    "usage: mox_bench [--filter=REGEX] [--rounds=N] [--min-time=SECONDS] [--list] [--help]\n"
    "  --filter=REGEX     run the cases whose \"family size\" matches REGEX (default: every case)\n"
    "  --rounds=N         alternating rounds per side, the best kept (default 3)\n"
    "  --min-time=SECONDS least time one round of a side runs (default 0.2)\n"
    "  --list             print the cases' \"family size\" names and run nothing\n"
    "exit status: 0 every case met its target, 2 one did not, 1 usage error\n";

bool AsksForHelp(int iArgc, char** iArgv) {
  for (int i = 1; i < iArgc; ++i) {
    if (std::strcmp(iArgv[i], "--help") == 0 || std::strcmp(iArgv[i], "-h") == 0) return true;
  }
  return false;
}

struct Options {
  std::string filter;
  int rounds = 3;
  double minSeconds = 0.2;
  bool list = false;
};

bool Parse(int iArgc, char** iArgv, Options& oOptions) {
  for (int i = 1; i < iArgc; ++i) {
    const std::string arg = iArgv[i];
    auto value = [&arg](const char* iName) -> const char* {
      const std::size_t n = std::strlen(iName);
      return arg.compare(0, n, iName) == 0 ? arg.c_str() + n : nullptr;
    };
    if (const char* v = value("--filter=")) {
      oOptions.filter = v;
    } else if (const char* v = value("--rounds=")) {
      oOptions.rounds = std::atoi(v);
    } else if (const char* v = value("--min-time=")) {
      oOptions.minSeconds = std::atof(v);
    } else if (arg == "--list") {
      oOptions.list = true;
    } else {
      std::cerr << "mox_bench: unknown argument " << arg << "\n" << kUsage;
      return false;
    }
  }
  return oOptions.rounds > 0 && oOptions.minSeconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the timing library reads the arguments: its own help lists flags we do not take.
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  Options options;
  if (!Parse(argc, argv, options)) return 1;

  using Table = std::vector<MOXBenchCase> (*)();
  const Table tables[] = {&MOXBenchWeightCases, &MOXBenchTreeCases,
#if MOX_BENCH_HAVE_REPORT
                          &MOXBenchReportCases,
#endif
                          &MOXBenchNetworkCases,
#if MOX_BENCH_HAVE_UI
                          &MOXBenchUiCases,
#endif
                          &MOXBenchPostgresCases, &MOXBenchTeamCases};
  std::vector<MOXBenchCase> cases;
  for (const Table table : tables) {
    for (MOXBenchCase& c : table()) cases.push_back(std::move(c));
  }

  std::regex filter;
  try {
    filter = std::regex(options.filter);
  } catch (const std::regex_error&) {
    std::cerr << "mox_bench: --filter is not a regular expression\n";
    return 1;
  }
  const MOXBenchRunner runner(options.rounds, options.minSeconds);
  MOXBenchTable table;
  for (const MOXBenchCase& c : cases) {
    const std::string name = c.family + " " + std::to_string(c.size);
    if (!std::regex_search(name, filter)) continue;
    if (options.list) {
      std::cout << name << "\n";
      continue;
    }
    std::cerr << "running " << name << "\n";
    table.Add(c, runner.Run(c));
  }
  if (options.list) return 0;
  table.Print(std::cout);
  return table.AllMet() ? 0 : 2;
}
