#pragma once
// Runs iCall(thread, index) iCalls times in all, spread over iThreads threads; the first failure of
// any thread is thrown here.
#include <exception>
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
