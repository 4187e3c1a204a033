#include "MOXSpeedKept.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "HLMSysTSGetArg.h"

namespace MOXSpeedKept {

namespace {

using Clock = std::chrono::steady_clock;
using GiveBack = void (*)() noexcept;

// One thread, started with the first buffer kept, sleeps until the idle period has passed since the
// last large load ended and then has every keeper give back what it holds.
class IdleClock {
 public:
  static IdleClock& Instance() {
    static IdleClock* clock = new IdleClock();  // never destroyed: its thread may outlive main
    return *clock;
  }

  void Watch(GiveBack iGiveBack) noexcept {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mWatched < mGiveBacks.size()) mGiveBacks[mWatched++] = iGiveBack;
  }

  void Read() noexcept { mIdleMs.store(IdleMs(), std::memory_order_relaxed); }

  void Restart() noexcept {
    const long idleMs = mIdleMs.load(std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (idleMs > 0 && !mForked && Started()) {
        mDue = Clock::now() + std::chrono::milliseconds(idleMs);
        mPending = true;
        mWake.notify_one();
        return;
      }
    }
    GiveBackAll();
  }

 private:
  IdleClock() { pthread_atfork(&LockForFork, &UnlockAfterFork, &UnlockInChild); }

  static void LockForFork() noexcept { Instance().mMutex.lock(); }
  static void UnlockAfterFork() noexcept { Instance().mMutex.unlock(); }
  // A child of fork has no clock thread, and its condition may still count the parent's as waiting:
  // it keeps nothing.
  static void UnlockInChild() noexcept {
    IdleClock& clock = Instance();
    clock.mForked = true;
    clock.mMutex.unlock();
  }

  // Under mMutex.
  bool Started() noexcept {
    if (mStarted) return true;
    try {
      std::thread clock([this] { Run(); });
      pthread_setname_np(clock.native_handle(), "mox-kept-idle");
      clock.detach();
      mStarted = true;
    } catch (...) {
      // No thread: nothing is kept.
    }
    return mStarted;
  }

  void Run() noexcept {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mPending; });
      const Clock::time_point due = mDue;
      if (mWake.wait_until(lock, due, [this, due] { return mDue != due; })) continue;  // restarted
      mPending = false;
      lock.unlock();
      GiveBackAll();
      lock.lock();
    }
  }

  void GiveBackAll() noexcept {
    std::array<GiveBack, 4> giveBacks{};
    std::size_t watched = 0;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      giveBacks = mGiveBacks;
      watched = mWatched;
    }
    for (std::size_t i = 0; i < watched; ++i) giveBacks[i]();
  }

  std::atomic<long> mIdleMs{kDefaultIdleMs};
  std::mutex mMutex;
  std::condition_variable mWake;
  std::array<GiveBack, 4> mGiveBacks{};
  std::size_t mWatched = 0;
  bool mStarted = false;
  bool mForked = false;
  bool mPending = false;
  Clock::time_point mDue;
};

// The period a setting's text gives; false when it is not a whole number of milliseconds.
bool ParseIdle(const char* iText, long& oIdleMs) noexcept {
  const char* end = iText + std::strlen(iText);
  long idleMs = 0;
  const auto [stop, error] = std::from_chars(iText, end, idleMs);
  if (stop != end || *iText == '-') return false;
  if (error == std::errc::result_out_of_range) idleMs = kLongestIdleMs;
  else if (error != std::errc()) return false;
  oIdleMs = idleMs < kLongestIdleMs ? idleMs : kLongestIdleMs;
  return true;
}

std::optional<std::string> Setting() {
  int found = 0;
  MOXSysTSUnicodeString value;
  HLMSysTSGetArg(kIdleArgument, found, value);
  if (!found) return std::nullopt;
  return std::string(value.ConvertToChar());
}

}  // namespace

long IdleMs() noexcept try {
  const std::optional<std::string> setting = Setting();
  long idleMs = kDefaultIdleMs;
  return setting && ParseIdle(setting->c_str(), idleMs) ? idleMs : kDefaultIdleMs;
} catch (...) {
  return kDefaultIdleMs;
}

std::optional<std::string> MalformedIdle() {
  std::optional<std::string> setting = Setting();
  long idleMs = 0;
  if (!setting || ParseIdle(setting->c_str(), idleMs)) return std::nullopt;
  return setting;
}

void OnIdle(void (*iGiveBack)() noexcept) noexcept { IdleClock::Instance().Watch(iGiveBack); }

void Taking() noexcept { IdleClock::Instance().Read(); }

void Kept() noexcept { IdleClock::Instance().Restart(); }

}  // namespace MOXSpeedKept
