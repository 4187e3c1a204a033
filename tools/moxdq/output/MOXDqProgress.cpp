/*
 * Runs a watcher thread for as long as the object lives: the constructor prepares the line and
 * starts the thread, and the destructor sets mFinished, wakes the thread and joins it.
 */
#include "MOXDqProgress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "MOXDqTerminal.h"
#include "MOXHttpExchangeDetail.h"
#include "MOXHttpOptions.h"
#include "MOXTextEscape.h"

MOXDqProgress::MOXDqProgress(const std::string& iServer) {
  if (iServer.empty() || isatty(STDERR_FILENO) != 1) return;
  const long limitMs = MOXHttpOptions::FromHostArguments().TimeoutMs;
  // 30000 reads "30 s", 1500 reads "1500 ms".
  const std::string limit = limitMs % 1000 == 0 ? std::to_string(limitMs / 1000) + " s" : std::to_string(limitMs) + " ms";
  const std::string line = "moxdq: waiting for " + MOXTextEscape::ForTerminal(MOXHttpExchangeDetail::WithoutUserInfo(iServer)) +
                           ": no answer after " + std::to_string(kQuietSeconds) + " s (moxdq gives up after " + limit +
                           ", the host argument HttpTimeoutMs; Ctrl-C stops it now)\n";
  mWatcher = std::thread([this, line] {
    std::unique_lock lock(mMutex);
    // False only when the time ran out with mFinished still unset, so a spurious wakeup prints
    // nothing.
    if (!mDone.wait_for(lock, std::chrono::seconds(kQuietSeconds), [this] { return mFinished; }))
      std::fputs(line.c_str(), stderr);
  });
}

MOXDqProgress::~MOXDqProgress() {
  if (!mWatcher.joinable()) return;
  {
    // The lock must end before the join: the watcher needs mMutex to leave its wait.
    std::lock_guard lock(mMutex);
    mFinished = true;
  }
  mDone.notify_one();
  mWatcher.join();
}
