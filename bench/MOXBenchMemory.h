#pragma once
// Peak resident memory of one call, measured in a forked copy of the process so that nothing that
// ran before it (or after) is counted.
#include <functional>

class MOXBenchMemory {
 public:
  // Peak resident bytes above the resident size at the start of iCall; -1 when it cannot be told.
  // iCall must not need other threads of this process: only the calling thread survives the fork.
  static double PeakAbove(const std::function<void()>& iCall);
};
