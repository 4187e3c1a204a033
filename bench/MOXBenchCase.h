#pragma once
// One benchmark case: our operation and its anchor in the same run, with the target they are held to.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>

// What a case's preparation hands back, in the process that runs the case.
struct MOXBenchPair {
  std::function<void(benchmark::State&)> ours;
  std::function<void(benchmark::State&)> anchor;
  // One call of each, for the peak memory; empty when the side cannot be measured alone.
  std::function<void()> oursOnce;
  std::function<void()> anchorOnce;
  // Checks that both sides agree; runs after the memory is measured, so that it warms nothing
  // before. Gives the disagreement, or an empty text.
  std::function<std::string()> verify;
  // Bytes that the memory figures are set against (the content or the answer); 0 for none.
  double referenceBytes = 0;
  // Keeps the case's data alive as long as the callables.
  std::shared_ptr<void> keep;
};

enum class MOXBenchTarget {
  MaxRatio,  // ours / anchor at most the limit
  MinBytesPerSecond,  // reference bytes over our time at least the limit; the anchor is shown beside
};

struct MOXBenchCase {
  std::string family;   // cases of one family differ only in size: growth is read across them
  int size = 0;         // elements or calls
  MOXBenchTarget kind = MOXBenchTarget::MaxRatio;
  double limit = 0;         // 0: shown beside its anchor, not held to a target
  double memoryLimit = 0;   // when set, our peak memory at most this many times the reference bytes
  std::string anchorName;
  std::function<MOXBenchPair()> prepare;  // runs in the case's own process
};

// The case tables, one per operation.
std::vector<MOXBenchCase> MOXBenchWeightCases();
std::vector<MOXBenchCase> MOXBenchTreeCases();
std::vector<MOXBenchCase> MOXBenchReportCases();
std::vector<MOXBenchCase> MOXBenchNetworkCases();
