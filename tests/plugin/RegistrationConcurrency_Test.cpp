// The plugin's components made by many threads at once on their first use.
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "MOXMetaClass.h"
#include "MOXTestSupport.h"

namespace {

// Every thread that asks first gets the same metaclass, made once.
TEST(RegistrationMetaclasses, AreMadeOnceUnderConcurrentFirstUse) {
  ASSERT_TRUE(MOXLoadPlugin());
  constexpr int kThreads = 16;
  // Holds each thread until all 16 have arrived, so their first uses overlap. The count must equal
  // the number of threads, or they would wait forever.
  std::latch start(kThreads);
  // Sized before the threads start: each one writes to its own set only, so no lock is needed.
  std::vector<std::set<MOXMetaClass*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      const MOXIDesignQualityResult_var result = MOXMakeResult();
      const MOXIDesignQualityResultServices_var services = MOXMakeServices();
      // A component that could not be made leaves its thread's set short, which the comparisons
      // below then report.
      if (result) seen[i].insert(result->GetMetaObject());
      if (services) seen[i].insert(services->GetMetaObject());
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (const auto& metas : seen) EXPECT_EQ(metas, seen.front());
  EXPECT_EQ(seen.front().size(), 2u);
  // Equal pointers would not reveal a second metaclass that was made and dropped; the creation
  // count does.
  for (const char* name : {"MOXDesignQualityResult", "MOXDesignQualityResultServices",
                           "TIEMOXIDesignQualityResultMOXDesignQualityResult",
                           "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices"})
    EXPECT_EQ(hlm::internal::MetaObjectCreationCount(name), 1) << name;
}

}  // namespace
