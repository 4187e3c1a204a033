// Trace channels written from many threads at once.
#include <string>
#include <thread>
#include <vector>
#include "MOXTestSupport.h"
#include "MOXTrace.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Trace, LinesFromManyThreadsArriveWhole) {
  MOXTrace trace("MOXTestThreads", "", 0, "STDERR", 1024);
  MOXTraceCapture capture("MOXTestThreads");
  constexpr int kThreads = 8, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&trace, t] {
      // Each thread repeats its own letter, so thread 2 writes a hundred c's. A line mixed from
      // two threads would hold a foreign letter.
      const std::string line = "thread " + std::to_string(t) + " " + std::string(100, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) trace.TraPutLN(line.c_str());
    });
  for (std::thread& thread : threads) thread.join();
  // Read after the joins, when all 8 * 200 = 1600 lines are written.
  const Lines lines = capture.Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    ASSERT_GE(line.size(), 9u);
    // The thread number is the one digit after "thread ", so kThreads must not exceed 10.
    const int t = line[7] - '0';
    EXPECT_EQ(line, "thread " + std::to_string(t) + " " + std::string(100, static_cast<char>('a' + t)));
  }
}

}  // namespace
