// Blocks taken on one thread and given back on others, also after the taking thread has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "MOXSpeedSlabs.h"

TEST(SpeedSlabsConcurrency, BlocksGoBackFromAnyThreadAfterTheirMakerEnded) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 2000;  // a few dozen slabs per thread
  std::vector<std::vector<void*>> taken(kThreads);
  std::vector<std::thread> makers;
  for (int t = 0; t < kThreads; ++t)
    makers.emplace_back([&taken, t] {
      for (int i = 0; i < kBlocks; ++i) {
        void* block = MOXSpeedSlabs::Take(352);
        ASSERT_NE(block, nullptr);
        std::memset(block, t, 352);
        taken[t].push_back(block);
      }
    });
  for (std::thread& maker : makers) maker.join();

  // Each thread gives back blocks of every maker, interleaved, while the others do the same.
  std::vector<std::thread> givers;
  std::atomic<int> damaged{0};
  for (int g = 0; g < kThreads; ++g)
    givers.emplace_back([&taken, &damaged, g] {
      for (int t = 0; t < kThreads; ++t)
        for (int i = g; i < kBlocks; i += kThreads) {
          const auto* bytes = static_cast<const unsigned char*>(taken[t][i]);
          if (bytes[0] != t || bytes[351] != t) damaged.fetch_add(1);
          MOXSpeedSlabs::Give(taken[t][i]);
        }
    });
  for (std::thread& giver : givers) giver.join();
  EXPECT_EQ(damaged.load(), 0);
}
