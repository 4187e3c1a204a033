// The rules utilities called from many threads at once while another session becomes current.
#include <string>
#include <thread>
#include <vector>
#include "KnowledgeQualityRulesUtilitiesFixture.h"
#include "MOXKweCallRecorder.h"

namespace {

TEST_F(KnowledgeQualityRulesUtilities, AnswersAndRecordsCallsFromManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 200;
  std::vector<std::thread> threads;
  std::vector<int> found(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &found, this] {
      MOXIKweQualityRulesUtilities_var utilities;
      MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
      if (!utilities) return;
      const MOXIInstance_var parent = Object("I1");
      for (int i = 0; i < kCalls; ++i) {
        MOXIInstance_var child;
        utilities->FindInstance(i % 2 ? "I2" : "I3", parent, child);
        found[t] += child ? 1 : 0;
      }
      // Another session may become current meanwhile; this component keeps its own.
      if (t == 0) MOXPLMSession::SetCurrent(mSession);
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(found, std::vector<int>(kThreads, kCalls));
  EXPECT_EQ(MOXKweCallRecorder::LinesStartingWith("FindInstance(").size(), static_cast<std::size_t>(kThreads * kCalls));
}

}  // namespace
