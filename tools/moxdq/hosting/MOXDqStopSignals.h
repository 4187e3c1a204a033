#pragma once
// SIGINT and SIGTERM, held for a command that serves until one of them arrives. Made before the
// server's threads start, so that they inherit the block and only Wait sees the signals; unblocked
// again when it goes.
#include <signal.h>

class MOXDqStopSignals {
 public:
  MOXDqStopSignals();
  ~MOXDqStopSignals();
  MOXDqStopSignals(const MOXDqStopSignals&) = delete;
  MOXDqStopSignals& operator=(const MOXDqStopSignals&) = delete;

  // Returns when SIGINT or SIGTERM arrives.
  void Wait() const;

 private:
  sigset_t mSignals;
};
