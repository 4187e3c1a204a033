// Many clients at once against one server: kept-alive writers lose nothing, and connections that
// sit idle or trickle their headers delay no one else.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXTestDatabases.h"
#include "MOXAuthoringTestClient.h"
#include "MOXRawHttpConnection.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs two load tests against a server in the same process. In the first, each of sixteen threads
// creates and connects results through its own client, and the main thread joins them all before
// it reads one reference back. In the second, a crowd of raw connections is built up and held in
// vectors, a helper thread feeds the slow ones, and the main thread times ten requests of its own.
// An atomic flag ends the helper. Both tests select this one expression, so an answer has one line
// per attached result.
const std::string kName = "to[DesignQualityResultToReference].from.name";

// Lets this process open iWanted descriptors; false when the hard limit is below.
bool AllowOpenFiles(rlim_t iWanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= iWanted) return true;
  // RLIM_INFINITY means no limit at all, so it is told apart before the numbers are compared.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < iWanted) return false;
  // Only the soft limit moves; the hard limit goes back as it was read, so no privilege is needed.
  // The raise stays in force for tests that run later in this process.
  limit.rlim_cur = iWanted;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Run on each database: the writers meet in the database as well as in the server.
class AuthoringStorage : public MOXOnEveryDatabase {};

long Milliseconds(Clock::duration iDuration) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(iDuration).count());
}
}  // namespace

TEST_P(AuthoringStorage, AnswersSixteenConcurrentKeptAliveClients) {
  MOXAuthoringServerFixture server(On());
  constexpr int kClients = 16;
  constexpr int kRequests = 20;
  std::vector<int> failures(kClients, 0);
  std::vector<std::string> firstFailure(kClients);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client http(server.Url());
      http.set_keep_alive(true);
      http.set_read_timeout(MOXAuthoringTestClient::kPatientSeconds, 0);
      http.set_write_timeout(MOXAuthoringTestClient::kPatientSeconds, 0);
      const httplib::Headers headers{{"SecurityContext", MOXAuthoringTestClient::kContext}};
      for (int r = 0; r < kRequests; ++r) {
        const std::string name = "c" + std::to_string(c) + "r" + std::to_string(r);
        for (const std::string& body : {MOXAuthoringTestClient::CreateBody(name),
                                        MOXAuthoringTestClient::ConnectBody(name, "REF" + std::to_string(c))}) {
          const auto answer = http.Post("/kpi/designquality/authoring", headers, body, "application/json");
          if (answer && answer->status == 200) continue;
          if (failures[c]++ == 0)
            firstFailure[c] = name + ": " + (answer ? std::to_string(answer->status) + " " + answer->body
                                                    : "no answer: " + httplib::to_string(answer.error()));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], 0) << "client " << c << ", first " << firstFailure[c];

  MOXAuthoringTestClient client(server.Url());
  std::string expected = "\"PLMCoreReference REF3";
  for (int r = 0; r < kRequests; ++r) expected += "\\n    " + kName + " = c3r" + std::to_string(r);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF3", {{kName}})).body, expected + "\"");
}

// 1,000 kept-alive connections that sit idle and 100 that trickle their headers a byte at a time
// take no worker: a well-behaved client is answered while they are held. The bound is generous
// (the machine may be loaded); the delay measured goes into the test's properties.
TEST(HostileConnections, IdleAndTricklingConnectionsDoNotDelayOthers) {
  // With the 100 trickling ones this asks for 2 * 1100 + 512 = 2712 descriptors, the 512 being
  // room for everything else the process has open.
  constexpr int kIdle = 1000;
  constexpr int kTrickling = 100;
  // Both ends of every connection live in this process.
  if (!AllowOpenFiles(2 * (kIdle + kTrickling) + 512)) GTEST_SKIP() << "too few open files allowed";
  MOXAuthoringServerFixture server;
  ASSERT_TRUE(server.IsRunning());
  ASSERT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
  ASSERT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);

  std::vector<std::unique_ptr<MOXRawHttpConnection>> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<MOXRawHttpConnection>(server.Port()));
    // A whole request is answered first, so the connection is a kept-alive one between requests,
    // not one that was merely opened.
    ASSERT_TRUE(idle.back()->Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF", {{kName}}))));
    ASSERT_EQ(idle.back()->Read().status, 200) << "idle connection " << i;
  }
  const std::string trickled = MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"));
  std::vector<std::unique_ptr<MOXRawHttpConnection>> trickling;
  for (int i = 0; i < kTrickling; ++i) {
    trickling.push_back(std::make_unique<MOXRawHttpConnection>(server.Port()));
    ASSERT_TRUE(trickling.back()->Send(trickled.substr(0, 20)));
  }
  std::atomic<bool> done{false};
  // No ASSERT may stand between here and the join: it would return with the thread still joinable,
  // and its destructor would end the process.
  std::thread trickler([&] {
    for (std::size_t at = 20; !done && at < trickled.size(); ++at) {
      for (auto& connection : trickling) connection->Send(trickled.substr(at, 1));
      // One byte every 200 ms, slept in steps of 10 ms so that the thread soon notices done.
      for (int wait = 0; wait < 20 && !done; ++wait) std::this_thread::sleep_for(10ms);
    }
  });

  long slowest = 0;
  int answered = 0;
  for (int i = 0; i < 10; ++i) {
    const auto start = Clock::now();
    MOXRawHttpConnection client(server.Port());
    client.Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF", {{kName}})));
    const auto answer = client.Read(10s);
    slowest = std::max(slowest, Milliseconds(Clock::now() - start));
    if (answer.status == 200 && answer.body == "\"PLMCoreReference REF\\n    " + kName + " = r1\"") ++answered;
  }
  // Must be set before the join, which would otherwise wait until the whole request has trickled
  // out.
  done = true;
  trickler.join();
  EXPECT_EQ(answered, 10) << "slowest " << slowest << " ms";
  EXPECT_LT(slowest, 10000);
  ::testing::Test::RecordProperty("slowest_request_ms", std::to_string(slowest));
  // The idle ones are still served.
  ASSERT_TRUE(idle.front()->Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF", {{kName}}))));
  EXPECT_EQ(idle.front()->Read().status, 200);
}

// A stop that arrives while every loop holds connections that are idle, half-read or sending
// writes: the server stops, every connection ends, each answer was a whole 200 (or none came), and
// every write that was answered is there after a restart.
TEST_P(AuthoringStorage, StopEndsConnectionsOnEveryLoopAndKeepsEveryAnsweredWrite) {
  MOXAuthoringServerOptions options;
  options.threads = 4;  // fewer loops than connections: each loop holds several of each kind
  MOXAuthoringServerFixture server(On(options));
  ASSERT_TRUE(server.IsRunning());
  const int port = server.Port();
  constexpr int kIdle = 40;
  constexpr int kHalfRead = 20;
  constexpr int kWriters = 8;
  constexpr int kAnsweredBeforeStop = 5;  // by each writer

  std::vector<std::unique_ptr<MOXRawHttpConnection>> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<MOXRawHttpConnection>(port));
    ASSERT_TRUE(idle.back()->Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"))));
    ASSERT_EQ(idle.back()->Read().status, 200) << "idle connection " << i;
  }
  std::vector<std::unique_ptr<MOXRawHttpConnection>> halfRead;
  const std::string request = MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"));
  for (int i = 0; i < kHalfRead; ++i) {
    halfRead.push_back(std::make_unique<MOXRawHttpConnection>(port));
    ASSERT_TRUE(halfRead.back()->Send(request.substr(0, request.size() / 2)));
  }

  std::mutex guard;
  std::condition_variable progressed;
  int answered = 0;
  std::vector<std::vector<std::string>> kept(kWriters);
  std::vector<std::string> unexpected(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      MOXRawHttpConnection connection(port);
      for (int i = 0;; ++i) {
        const std::string name = "w" + std::to_string(w) + "n" + std::to_string(i);
        if (!connection.Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::CreateBody(name)))) return;
        const MOXRawHttpAnswer answer = connection.Read();
        if (answer.status == 0) return;  // ended by the stop
        if (answer.status != 200) {
          unexpected[w] = name + ": " + std::to_string(answer.status) + " " + answer.body;
          return;
        }
        kept[w].push_back(name);
        std::lock_guard lock(guard);
        ++answered;
        progressed.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(guard);
    progressed.wait_for(lock, 60s, [&] { return answered >= kWriters * kAnsweredBeforeStop; });
  }
  server.Restart();  // stops while the writers write, then serves the same database again
  for (auto& writer : writers) writer.join();
  ASSERT_TRUE(server.IsRunning());

  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(unexpected[w], "") << "writer " << w;
  for (auto& connection : idle) EXPECT_TRUE(connection->ClosesWithin(30s));
  for (auto& connection : halfRead) EXPECT_TRUE(connection->ClosesWithin(30s));
  MOXAuthoringTestClient client(server.Url());
  int written = 0;
  for (const auto& names : kept) {
    for (const std::string& name : names) {
      ++written;
      EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody(name)).status, 409) << name << " was not kept";
    }
  }
  EXPECT_GE(written, kWriters * kAnsweredBeforeStop);
}

MOX_ON_EVERY_DATABASE(AuthoringStorage);
