// HTTP tasks run from many threads at once, each with its own answer and its own exchange detail.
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

}  // namespace
