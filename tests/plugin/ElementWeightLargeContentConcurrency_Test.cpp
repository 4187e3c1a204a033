// Large contents weighed from several threads at once: the buffers kept for the whole process go to
// one load at a time, and every thread gets the weights of its own content; also while the idle
// period gives those buffers back between one load and the next.
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "ElementWeightLargeContent.h"
#include "HLMSysTSGetArg.h"
#include "MOXTestSupport.h"

namespace {

class ElementWeightLargeContentConcurrency : public MOXPluginTest {
 protected:
  void TearDown() override { HLMSysTSClearArg("LargeBuffersIdleMs"); }

  // Weights read from kThreads threads, each of its own content; the count of wrong answers.
  static int WrongFromThreads() {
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
    return wrong.load();
  }
};

TEST_F(ElementWeightLargeContentConcurrency, EachThreadReadsItsOwnContent) { EXPECT_EQ(WrongFromThreads(), 0); }

TEST_F(ElementWeightLargeContentConcurrency, EachThreadReadsItsOwnContentWhileTheBuffersAreGivenBack) {
  HLMSysTSSetArg("LargeBuffersIdleMs", "1");
  EXPECT_EQ(WrongFromThreads(), 0);
}

}  // namespace
