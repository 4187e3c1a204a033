#pragma once
// One benchmark case: our operation and its anchor in the same run, with the target they are held to.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <benchmark/benchmark.h>

// What a case's preparation hands back, in the process that runs the case.
struct MOXBenchPair {
  std::function<void(benchmark::State&)> ours;
  std::function<void(benchmark::State&)> anchor;
  // One call of each, for the peak memory; empty when the side cannot be measured alone.
  std::function<void()> oursOnce;
  std::function<void()> anchorOnce;
  // A second anchor, when the case has one: a floor that our side's time is split against (the host
  // calls alone, beside the parse of the first anchor). Timed in the same rounds.
  std::function<void(benchmark::State&)> floor;
  // For a side whose work is done in another process (a server): that process's peak resident
  // bytes, read after the timed rounds; when set, it gives the side's memory figure.
  std::function<double()> oursPeakAfter;
  std::function<double()> anchorPeakAfter;
  // Checks that both sides agree; runs after the memory is measured, so that it warms nothing
  // before. Gives the disagreement, or an empty text.
  std::function<std::string()> verify;
  // Bytes that the memory figures are set against (the content or the answer); 0 for none.
  double referenceBytes = 0;
  // Units of work in one call of our side (check outcomes of a rebuild, requests of a batch); 0 for none.
  double units = 0;
  // Keeps the case's data alive as long as the callables.
  std::shared_ptr<void> keep;
};

// A pair whose two sides are one call each on the case's data (a member function or a callable taking
// Data&): each timed call by call and run once for its memory; the pair keeps the data alive.
template <class Data, class Ours, class Anchor>
MOXBenchPair MOXBenchCallPair(std::shared_ptr<Data> iData, Ours iOurs, Anchor iAnchor) {
  MOXBenchPair pair;
  pair.ours = [iData, iOurs](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(std::invoke(iOurs, *iData));
  };
  pair.anchor = [iData, iAnchor](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(std::invoke(iAnchor, *iData));
  };
  pair.oursOnce = [iData, iOurs] { std::invoke(iOurs, *iData); };
  pair.anchorOnce = [iData, iAnchor] { std::invoke(iAnchor, *iData); };
  pair.keep = std::move(iData);
  return pair;
}

enum class MOXBenchTarget {
  MaxRatio,           // ours / anchor at most the limit
  MinRateRatio,       // anchor / ours (our rate against the anchor's) at least the limit
  MaxSecondsPerUnit,  // our time per unit of work at most the limit; the anchor's is shown beside
};

struct MOXBenchCase {
  std::string family;   // cases of one family differ only in size: growth is read across them
  int size = 0;         // elements or calls
  MOXBenchTarget kind = MOXBenchTarget::MaxRatio;
  double limit = 0;         // 0: shown beside its anchor, not held to a target
  double memoryLimit = 0;   // when set, our peak memory at most this many times the reference bytes
  double growthLimit = 0;   // when set, our time at most this many times that of the family's size before
  // When set, our growth from the family's size before at most this many times the anchor's growth.
  double growthOverAnchorLimit = 0;
  std::string anchorName;
  std::string unitName;     // what a unit is, for MaxSecondsPerUnit
  // With a floor: our time at most this many times the anchor's and the floor's together (0: shown).
  double floorLimit = 0;
  std::string floorName;
  // Timed by the wall clock (calls that wait on another process); otherwise by the process's CPU
  // time, which a loaded machine disturbs far less.
  bool wallClock = false;
  // At least this many rounds, whatever --rounds says: a case whose call outlasts the minimum time is
  // timed once per round, and by the wall clock one sample is at the mercy of a loaded run queue.
  int minRounds = 0;
  // At most this many rounds (0: no bound): a case whose call takes seconds is timed once, so that a
  // full run stays a few minutes.
  int maxRounds = 0;
  std::function<MOXBenchPair()> prepare;  // runs in the case's own process

  // A case that waits on a server in another process, timed by the wall clock, held to at most
  // iLimit times its anchor (0: shown).
  static MOXBenchCase AgainstServer(std::string iFamily, int iSize, double iLimit, std::string iAnchorName,
                                    std::function<MOXBenchPair()> iPrepare) {
    MOXBenchCase c;
    c.family = std::move(iFamily);
    c.size = iSize;
    c.limit = iLimit;
    c.anchorName = std::move(iAnchorName);
    c.wallClock = true;
    c.prepare = std::move(iPrepare);
    return c;
  }

  // A case held to a time per unit of work (the pair's units count them): the target and its unit's name.
  static MOXBenchCase PerUnit(std::string iFamily, int iSize, double iSecondsPerUnit, std::string iUnitName) {
    MOXBenchCase c;
    c.family = std::move(iFamily);
    c.size = iSize;
    c.kind = MOXBenchTarget::MaxSecondsPerUnit;
    c.limit = iSecondsPerUnit;
    c.unitName = std::move(iUnitName);
    return c;
  }
};

// The case tables, one per operation. The report's and the dashboard's are built only with the tools
// they measure (MOX_BENCH_HAVE_REPORT, MOX_BENCH_HAVE_UI).
std::vector<MOXBenchCase> MOXBenchWeightCases();
std::vector<MOXBenchCase> MOXBenchTreeCases();
std::vector<MOXBenchCase> MOXBenchReportCases();
std::vector<MOXBenchCase> MOXBenchNetworkCases();
std::vector<MOXBenchCase> MOXBenchUiCases();
std::vector<MOXBenchCase> MOXBenchTeamCases();
std::vector<MOXBenchCase> MOXBenchPostgresCases();
