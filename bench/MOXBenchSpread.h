#pragma once
// Runs iCall(thread, index) iCalls times in all, spread over iThreads threads; the first failure of
// any thread is thrown here.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

template <class Call>
void MOXBenchRunSpread(int iThreads, int iCalls, Call&& iCall) {
  std::exception_ptr failure;
  std::mutex guard;
  std::vector<std::thread> threads;
  for (int t = 0; t < iThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        for (int i = t; i < iCalls; i += iThreads) iCall(t, i);
      } catch (...) {
        std::lock_guard lock(guard);
        if (!failure) failure = std::current_exception();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The same over threads that live as long as this object, as a host's own threads do: what a thread
// keeps (its HTTP handle, hence its kept-alive connections) lasts from one Run to the next. The
// threads are made in the constructor and inherit its caller's processor affinity.
class MOXBenchKeptThreads {
 public:
  explicit MOXBenchKeptThreads(int iThreads) {
    for (int t = 0; t < iThreads; ++t) mThreads.emplace_back([this, t] { Serve(t); });
  }
  ~MOXBenchKeptThreads() {
    {
      std::lock_guard lock(mGuard);
      mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads) thread.join();
  }
  MOXBenchKeptThreads(const MOXBenchKeptThreads&) = delete;
  MOXBenchKeptThreads& operator=(const MOXBenchKeptThreads&) = delete;

  // As MOXBenchRunSpread, on the first iThreads of the kept threads (at most as many as were made).
  void Run(int iThreads, int iCalls, std::function<void(int, int)> iCall) {
    std::unique_lock lock(mGuard);
    mCall = std::move(iCall);
    mActive = std::min<int>(iThreads, static_cast<int>(mThreads.size()));
    mCalls = iCalls;
    mBusy = mActive;
    mFailure = nullptr;
    ++mRound;
    mWake.notify_all();
    mDone.wait(lock, [this] { return mBusy == 0; });
    if (mFailure) std::rethrow_exception(mFailure);
  }

 private:
  void Serve(int iThread) {
    long seen = 0;
    for (;;) {
      std::unique_lock lock(mGuard);
      mWake.wait(lock, [&] { return mStopping || mRound != seen; });
      if (mStopping) return;
      seen = mRound;
      if (iThread >= mActive) continue;
      const int threads = mActive;
      const int calls = mCalls;
      lock.unlock();
      std::exception_ptr failure;
      try {
        for (int i = iThread; i < calls; i += threads) mCall(iThread, i);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure && !mFailure) mFailure = failure;
      if (--mBusy == 0) mDone.notify_one();
    }
  }

  std::vector<std::thread> mThreads;
  std::mutex mGuard;
  std::condition_variable mWake;
  std::condition_variable mDone;
  std::function<void(int, int)> mCall;
  std::exception_ptr mFailure;
  long mRound = 0;
  int mActive = 0;
  int mCalls = 0;
  int mBusy = 0;
  bool mStopping = false;
};
