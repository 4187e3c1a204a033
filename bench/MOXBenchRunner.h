#pragma once
// Runs each case in a process of its own, so that one case's memory and caches do not reach the next,
// and times our side and the anchor in alternating rounds, keeping the best of each.
#include <string>
#include "MOXBenchCase.h"

struct MOXBenchResult {
  bool ok = false;
  std::string error;
  double oursSeconds = 0;    // per operation
  double anchorSeconds = 0;  // per operation
  double floorSeconds = -1;  // per operation; -1 when the case has no floor
  double oursPeakBytes = -1;
  double anchorPeakBytes = -1;
  double referenceBytes = 0;
  double units = 0;
  double load = -1;  // the machine's one-minute load when the case started
};

class MOXBenchRunner {
 public:
  MOXBenchRunner(int iRounds, double iMinSeconds) : mRounds(iRounds), mMinSeconds(iMinSeconds) {}
  MOXBenchResult Run(const MOXBenchCase& iCase) const;

 private:
  MOXBenchResult RunHere(const MOXBenchCase& iCase) const;
  double Time(const std::function<void(benchmark::State&)>& iBody, bool iWallClock, std::string& oError) const;

  int mRounds;
  double mMinSeconds;
};
