// HTTP tasks run from many threads at once, each with its own answer and its own exchange detail.
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "HttpTasksFixture.h"
#include "MOXHttpExchangeDetail.h"

namespace {

TEST_F(HttpTasks, RunCallsFromManyThreadsEachWithItsOwnAnswer) {
  server.SetHandler([](const MOXTestHttpServer::Request& iRequest) {
    return MOXTestHttpServer::Answer{200, "echo " + iRequest.Body, "text/plain", {}};
  });
  constexpr int kThreads = 8;
  constexpr int kCalls = 6;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int c = 0; c < kCalls; ++c) {
        const std::string body = "{\"thread\":" + std::to_string(t) + ",\"call\":" + std::to_string(c) + "}";
        const Outcome outcome = RunTask(RequestTo(URL(), body));
        if (outcome.code != MOX_S_OK || outcome.body != "echo " + body ||
            MOXHttpExchangeDetail::Last().Code != MOX_S_OK)
          ++wrong[t];
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kThreads * kCalls));
}

// A kept-alive connection is used by the thread that opened it only: handing an idle connection to
// another thread's handle is what libcurl cannot do safely while both threads make calls.
TEST_F(HttpTasks, KeepEachConnectionWithTheThreadThatOpenedIt) {
  constexpr int kCalls = 3;
  const auto callsFrom = [&](std::promise<void>* iDone, std::shared_future<void> iRelease) {
    for (int c = 0; c < kCalls; ++c) EXPECT_MOXRC(RunTask(RequestTo(URL())).code, MOX_S_OK);
    if (iDone) iDone->set_value();
    if (iRelease.valid()) iRelease.wait();  // the first thread's connection stays open meanwhile
  };
  std::promise<void> firstDone, secondDone;
  std::thread first(callsFrom, &firstDone, secondDone.get_future().share());
  firstDone.get_future().wait();
  std::thread second(callsFrom, &secondDone, std::shared_future<void>());
  second.join();
  first.join();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(2 * kCalls));
  std::set<int> firstPorts, secondPorts;
  for (int c = 0; c < kCalls; ++c) {
    firstPorts.insert(requests[c].RemotePort);
    secondPorts.insert(requests[kCalls + c].RemotePort);
  }
  EXPECT_EQ(firstPorts.size(), 1u) << "a thread's calls reuse its connection";
  EXPECT_EQ(secondPorts.size(), 1u);
  EXPECT_NE(*firstPorts.begin(), *secondPorts.begin()) << "the second thread took the first one's connection";
}

}  // namespace
