#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// While a call to the server runs: one line on stderr once it has gone a few seconds without an
// answer, so that a person at a terminal knows what moxdq waits for. Nothing when stderr is not a
// terminal, or when the call comes back in time.
class MOXDqProgress {
 public:
  static constexpr int kQuietSeconds = 3;

  // iServer: the address waited for; empty for a call that sends nothing.
  explicit MOXDqProgress(const std::string& iServer);
  ~MOXDqProgress();
  MOXDqProgress(const MOXDqProgress&) = delete;
  MOXDqProgress& operator=(const MOXDqProgress&) = delete;

 private:
  std::mutex mMutex;
  std::condition_variable mDone;
  bool mFinished = false;
  std::thread mWatcher;
};
