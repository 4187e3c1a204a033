// The library's exported classes used from many threads at once.
#include <latch>
#include <set>
#include <thread>
#include <vector>
#include "MOXDesignQualityResultWebserviceUtilities.h"
#include "MOXTestSupport.h"

namespace {

// Nothing makes this class's metaclass at load: many threads asking at once still get one.
TEST(ExportedWebserviceUtilitiesMetaclass, IsMadeOnceUnderConcurrentFirstUse) {
  constexpr int kThreads = 16;
  std::latch start(kThreads);
  std::vector<MOXMetaClass*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = MOXDesignQualityResultWebserviceUtilities::MetaObject();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::set<MOXMetaClass*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_NE(seen.front(), nullptr);
  EXPECT_EQ(hlm::internal::MetaObjectCreationCount("MOXDesignQualityResultWebserviceUtilities"), 1);
}

}  // namespace
