// Large contents weighed from several threads at once: the buffers kept for the whole process go to
// one load at a time, and every thread gets the weights of its own content.
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "ElementWeightLargeContent.h"
#include "MOXTestSupport.h"

namespace {

using ElementWeightLargeContentConcurrency = MOXPluginTest;

TEST_F(ElementWeightLargeContentConcurrency, EachThreadReadsItsOwnContent) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 3;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      MOXIDesignQualityResultServices_var services = MOXMakeServices();
      MOXIDesignQualityResult_var result = MOXMakeResult();
      if (!services || !result) {
        ++wrong;
        return;
      }
      // Sizes and forms differ from thread to thread: larger and smaller loads interleave.
      const std::string id = "LAST" + std::to_string(t);
      result->SetDesignQualityResultContent(MOXUnicodeString(Content((17 + 6 * t) * kMiB, t % 2 == 1, id, 10 + t)));
      for (int call = 0; call < kCalls; ++call) {
        int weight = -1;
        if (services->GetElementWeightFromDesignQualityResult(result, id.c_str(), true, weight) != MOX_S_FALSE ||
            weight != 10 + t)
          ++wrong;
        if (services->GetElementWeightFromDesignQualityResult(result, "E", false, weight) != MOX_S_FALSE ||
            weight != kElements)
          ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
