// The component model used from many threads at once: metaclasses made once on first use, the
// object-model guard, and the dictionary read while others register.
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>
#include "ComponentModelDictionaryFixture.h"

namespace {

using hlm::internal::fct_RetrieveInterfaceMetaObject;
using hlm::internal::fct_RetrieveMetaObject;
using hlm::internal::MetaObjectCreationCount;
using hlm::internal::Tie_InitMetaObject;

// Made on first use by many threads at once; the tie's metaclass makes its implementation's inside
// the guard, which only a recursive guard allows.
std::atomic<MOXMetaClass*> gRacedImplementation{nullptr};
std::atomic<MOXMetaClass*> gRacedTie{nullptr};

MOXMetaClass* RacedImplementationMeta() {
  return MOXMetaObjectOnFirstUse(gRacedImplementation, [] {
    return fct_RetrieveMetaObject("MOXTestRaced", Implementation, MOXBaseUnknown::MetaObject(), "MOXNull", "HostTests", 8);
  });
}

MOXMetaClass* RacedTieMeta() {
  return MOXMetaObjectOnFirstUse(gRacedTie, [] {
    return Tie_InitMetaObject(IID_MOXITestCounter, "MOXITestCounter",
                              fct_RetrieveInterfaceMetaObject(IID_MOXITestCounter, "MOXITestCounter"),
                              RacedImplementationMeta(), TIE);
  });
}

TEST(MetaClass, IsMadeOnceWhenManyThreadsRaceOnFirstUse) {
  constexpr int kThreads = 16;
  std::latch start(kThreads);
  std::vector<MOXMetaClass*> ties(kThreads), implementations(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Half the threads start with the tie, half with the implementation.
      if (t % 2) {
        ties[t] = RacedTieMeta();
        implementations[t] = RacedImplementationMeta();
      } else {
        implementations[t] = RacedImplementationMeta();
        ties[t] = RacedTieMeta();
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(MetaObjectCreationCount("MOXTestRaced"), 1);
  EXPECT_EQ(MetaObjectCreationCount("TIEMOXITestCounterMOXTestRaced"), 1);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(ties[t], ties[0]);
    EXPECT_EQ(implementations[t], implementations[0]);
  }
  EXPECT_EQ(ties[0]->GetImplementationMetaClass(), implementations[0]);
}

TEST(ObjectModelGuard, LetsOneThreadInAtATime) {
  constexpr int kThreads = 8, kRounds = 2000;
  long long unguarded = 0;  // plain on purpose: only the guard protects it
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        hlm::internal::om_guard guard;
        hlm::internal::om_guard again;  // the holder may take it again
        const long long seen = unguarded;
        unguarded = seen + 1;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(unguarded, static_cast<long long>(kThreads) * kRounds);
}

TEST_F(Dictionary, ManyThreadsCreateAndCastAtOnceWhileOthersRegister) {
  constexpr int kThreads = 8, kRounds = 300;
  std::latch start(kThreads + 1);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        MOXITestCounter_var counter;
        if (MOXFailed(MOXInstantiateComponent("MOXTestCounter", counter)) || !counter) ++failures;
        counter->Next();
        MOXITestNamed_var named(counter);
        if (!named || named->CurrentValue() != 1) ++failures;
        if (!equal_to(named, counter)) ++failures;
      }
    });
  threads.emplace_back([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i)
      MOXFillDictionary::RegisterFunctionCreation(("MOXTestExtra" + std::to_string(i)).c_str(), &MOXTestCreateNothing);
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(MOXFillDictionary::FindCreationFunction("MOXTestExtra7"), &MOXTestCreateNothing);
}

}  // namespace
