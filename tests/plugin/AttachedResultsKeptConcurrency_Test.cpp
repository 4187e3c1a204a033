// The results of one answer read and released from many threads at once, after the call that made
// them has returned and while the host reads other answers: every thread holds handles of its own to
// some of them, and all hold the same first one.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AttachedResultsKept.h"

namespace {

using AttachedResultsKeptConcurrency = AttachedResultsOn<MOXPluginTestUntraced>;

TEST_F(AttachedResultsKeptConcurrency, ThreadsReadAndReleaseResultsOfOneAnswer) {
  constexpr int kResults = 48;
  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  std::vector<Kept> kept;
  for (int i = 0; i < kResults; ++i) {
    const std::string n = std::to_string(i + 1);
    kept.push_back({"n" + n, WeighedContent(i + 1, i % 2 == 0, std::string(static_cast<std::size_t>(i) * 997, static_cast<char>('a' + i % 26))), i + 1});
  }
  Serve(AnswerOf(RecordsOf(kept)));
  // Result i + 1 goes to thread i % kThreads; the first to every thread as well.
  std::vector<std::vector<std::pair<int, MOXIDesignQualityResult_var>>> handles(kThreads);
  {
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
    ASSERT_EQ(list.Size(), kResults);
    for (int i = 0; i < kResults; ++i) handles[static_cast<std::size_t>(i % kThreads)].emplace_back(i, list[i + 1]);
    for (int t = 1; t < kThreads; ++t) handles[static_cast<std::size_t>(t)].emplace_back(0, list[1]);
  }

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&kept, &wrong, mine = std::move(handles[static_cast<std::size_t>(t)])]() mutable {
      const MOXIDesignQualityResultServices_var services = MOXMakeServices();
      if (!services) {
        ++wrong;
        return;
      }
      for (int round = 0; round < kRounds; ++round) {
        for (const auto& [index, result] : mine) {
          const Kept& want = kept[static_cast<std::size_t>(index)];
          MOXUnicodeString content;
          MOXUnicodeString name;
          result->GetDesignQualityResultContent(content);
          result->GetName(name);
          int weight = -1;
          if (content.UTF8() != want.content || name.UTF8() != want.name ||
              services->GetElementWeightFromDesignQualityResult(result, "E", true, weight) != MOX_S_FALSE ||
              weight != want.weight)
            ++wrong;
        }
        // One handle goes each round; the rest go when the thread ends.
        if (mine.size() > 1) mine.erase(mine.begin());
      }
    });
  }
  // Meanwhile the host reads other answers, whose results go at once.
  for (int i = 0; i < 3; ++i) {
    Serve(AnswerOf(RecordsOf({{"other", WeighedContent(99, true, std::string(5000, 'o')), 99}})));
    MOXListValMOXIDesignQualityResult_var other;
    EXPECT_MOXRC(List(mReference, nullptr, "", other), MOX_S_OK);
    EXPECT_EQ(other.Size(), 1);
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
