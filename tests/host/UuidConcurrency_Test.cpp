// New ids come from random bytes each thread takes ahead in batches: no two threads may hand out the
// same ones, and a thread still makes them while it ends.
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "MOXTestSupport.h"
#include "MOXUuid.h"

namespace {

std::string Text(const MOXUuid& iId) {
  char buffer[40];
  iId.UUID_to_chaine(buffer, 0);
  return std::string(buffer);
}

TEST(Uuid, IdsOfSeveralThreadsAreUnique) {
  constexpr int kThreads = 8;
  constexpr int kEach = 2000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(Text(MOXUuid()));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> seen;
  for (const auto& ids : made)
    for (const std::string& id : ids) EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
}

// What a thread destroys at its exit after its stock of random bytes may still ask for an id.
TEST(Uuid, AnIdIsMadeAfterTheThreadsStockIsGone) {
  struct TakesAnIdAtExit {
    std::string* text;
    ~TakesAnIdAtExit() { *text = Text(MOXUuid()); }
  };
  std::string atExit;
  std::thread([&atExit] {
    thread_local TakesAnIdAtExit taker{&atExit};  // made before the stock, so destroyed after it
    static_cast<void>(taker.text);
    const MOXUuid first;
  }).join();
  ASSERT_EQ(atExit.size(), 36u) << atExit;
  EXPECT_EQ(atExit[14], '4') << "a random id: " << atExit;
}

}  // namespace
