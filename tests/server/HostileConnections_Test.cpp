// Clients that hold connections open, trickle their headers, send too much, pipeline or speak
// broken HTTP: the server answers each with a clear status or ends its connection, and keeps
// answering everyone else at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"
#include "MOXRawHttpConnection.h"
#include "MOXScratchServerProgram.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kName = "to[DesignQualityResultToReference].from.name";

// Cuts off fractions, so 1999 microseconds become 1. Used for the failure message only, never to
// decide a test.
long Milliseconds(Clock::duration iDuration) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(iDuration).count());
}
}  // namespace

// Sends six requests in one go before reading any answer. The expected answers depend on what the
// earlier requests did, so a server that ran or answered them out of order would fail.
TEST(HostileConnections, AnswersPipelinedRequestsInOrder) {
  MOXAuthoringServerFixture server;
  MOXRawHttpConnection connection(server.Port());
  ASSERT_TRUE(connection.IsOpen());
  const std::string bodies[] = {
      MOXAuthoringTestClient::CreateBody("r1"),
      MOXAuthoringTestClient::ConnectBody("r1", "REF"),
      MOXAuthoringTestClient::PrintBody("REF", {{kName}}),
      MOXAuthoringTestClient::CreateBody("r1"),
      MOXAuthoringTestClient::DeleteBody("r1"),
      MOXAuthoringTestClient::PrintBody("REF", {{kName}}),
  };
  std::string all;
  for (const std::string& body : bodies) all += MOXRawHttpConnection::Post(body);
  ASSERT_TRUE(connection.Send(all));
  // The second create of r1 meets the first one and gives 409. The last print still gives 200,
  // since a reference without connections is a valid question with an empty answer.
  const int statuses[] = {200, 200, 200, 409, 200, 200};
  std::vector<MOXRawHttpAnswer> answers;
  for (const int status : statuses) {
    answers.push_back(connection.Read());
    EXPECT_EQ(answers.back().status, status) << answers.size() << ": " << answers.back().body;
  }
  // Answers 2 and 5 belong to the same print request. They differ because the delete between them
  // removed r1 and its connection.
  EXPECT_EQ(answers[2].body, "\"PLMCoreReference REF\\n    " + kName + " = r1\"");
  EXPECT_EQ(answers[5].body, "\"PLMCoreReference REF\"");
}

TEST(HostileConnections, RefusesOversizedHeadersWith431) {
  MOXAuthoringServerFixture server;
  MOXRawHttpConnection connection(server.Port());
  // 64 KiB of padding in a single header line. It ends with its own line break because Post takes
  // it as a complete extra header.
  const std::string big = "X-Padding: " + std::string(64 << 10, 'p') + "\r\n";
  ASSERT_TRUE(connection.Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"), big)));
  const auto answer = connection.Read();
  EXPECT_EQ(answer.status, 431);
  EXPECT_NE(answer.body.find("\"error\""), std::string::npos) << answer.body;
  // Asked over a connection of its own, so it shows that the refusal did not affect other clients.
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
}

TEST(HostileConnections, EndsAHeaderThatTricklesPastTheHeaderTimeout) {
  MOXAuthoringServerOptions options;
  // At one byte every 100 ms, about ten bytes have arrived when this limit of 1000 ms passes, so
  // the request is still far from the end of its header.
  options.headerTimeoutMs = 1000;
  MOXAuthoringServerFixture server(options);
  MOXRawHttpConnection connection(server.Port());
  const std::string request = MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"));
  const auto start = Clock::now();
  bool ended = false;
  // One byte every 100 ms: far slower than any client, though never silent long enough for a
  // per-read timeout.
  for (std::size_t i = 0; i < request.size() && Clock::now() - start < 30s; ++i) {
    // The wait for the close also sets the pace: up to 100 ms pass before the next byte goes out.
    // Either sign counts as the end, a send that fails or a close that is seen.
    if (!connection.Send(request.substr(i, 1)) || connection.ClosesWithin(100ms)) {
      ended = true;
      break;
    }
  }
  EXPECT_TRUE(ended) << "still open after " << Milliseconds(Clock::now() - start) << " ms";
}

TEST(HostileConnections, EndsAKeptAliveConnectionPastTheIdleTimeout) {
  MOXAuthoringServerOptions options;
  options.idleTimeoutMs = 300;
  MOXAuthoringServerFixture server(options);
  MOXRawHttpConnection connection(server.Port());
  ASSERT_TRUE(connection.Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"))));
  // The answer has to be read first: only then is the connection idle between requests, which is
  // the state that idleTimeoutMs of 300 applies to.
  EXPECT_EQ(connection.Read().status, 200);
  // The 30 seconds are slack for a loaded machine. The test checks that the connection ends, not
  // how punctually.
  EXPECT_TRUE(connection.ClosesWithin(30s));
}

TEST(HostileConnections, RefusesConnectionsBeyondTheLimitWith503) {
  MOXAuthoringServerOptions options;
  options.maxConnections = 20;
  MOXAuthoringServerFixture server(options);
  std::vector<std::unique_ptr<MOXRawHttpConnection>> held;
  for (int i = 0; i < 20; ++i) {
    held.push_back(std::make_unique<MOXRawHttpConnection>(server.Port()));
    ASSERT_TRUE(held.back()->Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"))));
    // Reading each answer before opening the next connection makes sure that the server has taken
    // on all 20 when the extra one arrives.
    ASSERT_EQ(held.back()->Read().status, 200) << i;
  }
  MOXRawHttpConnection extra(server.Port());
  // Nothing is sent on this connection, so the 503 must come from the connection itself and not
  // from a request.
  const auto refused = extra.Read();
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.headers.count("retry-after"), 1u);
  EXPECT_TRUE(extra.ClosesWithin(30s));
  // One goes, and a new one is served.
  held.pop_back();
  bool served = false;
  // The server may notice the closed connection a little later, so refusals are tolerated until
  // one request is served or 30 seconds have passed.
  for (const auto until = Clock::now() + 30s; !served && Clock::now() < until;) {
    served = MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::PrintBody("REF")).status == 200;
  }
  EXPECT_TRUE(served);
}

TEST(HostileConnections, RefusesBodiesBeyondTheInFlightBudgetWith503AndLosesNothing) {
  MOXAuthoringServerOptions options;
  options.maxBodyBytes = 1 << 20;
  options.maxInFlightBytes = 1 << 20;
  MOXAuthoringServerFixture server(options);
  // A body of 900 KB arrives but for its last bytes, and is held while it does; another of 200 KB
  // does not fit beside it. Bytes are held as they arrive, so which of the two passes the budget
  // first depends on the order the server reads them in: a round where the slow one was refused
  // instead is played again, under names of its own.
  const std::string otherBody = MOXAuthoringTestClient::CreateBody("other", "t", std::string(200000, 'c'));
  std::string slowName;
  for (int round = 0; slowName.empty() && round < 5; ++round) {
    const std::string name = "slow" + std::to_string(round);
    const std::string slow = MOXRawHttpConnection::Post(MOXAuthoringTestClient::CreateBody(name, "t", std::string(900000, 'c')));
    MOXRawHttpConnection first(server.Port());
    ASSERT_TRUE(first.Send(slow.substr(0, slow.size() - 10)));
    // The server reads those bytes on its own loop, its buffer growing as they come: the tries
    // below must start after the last growth, or they (rightly) win the budget first. A loaded
    // machine reads late, so each round waits longer (0.1 s to 1.6 s).
    std::this_thread::sleep_for(100ms * (1 << round));
    MOXRawHttpAnswer refused;
    for (int attempt = 0; refused.status != 503 && attempt < 100; ++attempt) {
      MOXRawHttpConnection second(server.Port());
      ASSERT_TRUE(second.Send(MOXRawHttpConnection::Post(MOXAuthoringTestClient::CreateBody(
          "try" + std::to_string(round) + "-" + std::to_string(attempt), "t", std::string(200000, 'c')))));
      refused = second.Read();
    }
    // The first completes.
    first.Send(slow.substr(slow.size() - 10));
    const MOXRawHttpAnswer completed = first.Read();
    if (completed.status == 503) continue;
    EXPECT_EQ(completed.status, 200) << completed.body;
    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_EQ(refused.headers["retry-after"], "1");
    EXPECT_NE(refused.body.find("\"error\""), std::string::npos);
    slowName = name;
  }
  ASSERT_FALSE(slowName.empty()) << "the slow body was refused in every round";
  // Then the second fits, and the first was stored.
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(otherBody).status, 200);
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::DeleteBody(slowName)).status, 200);
}

TEST(HostileConnections, AnswersOrEndsMalformedHttpAndServesOn) {
  MOXAuthoringServerFixture server;
  const std::string body = MOXAuthoringTestClient::PrintBody("REF");
  // Ends after a complete header line, so a case can add more headers or the empty line that
  // closes the header.
  const std::string head = "POST /kpi/designquality/authoring HTTP/1.1\r\nHost: x\r\nSecurityContext: a.b.c\r\n";
  const struct {
    const char* what;
    // Cases with NUL bytes pass an explicit length, because a string built from a plain literal
    // would stop at the first NUL.
    std::string bytes;
    int status;  // 0: the connection ends without an answer
  } cases[] = {
      {"not HTTP", "hello there\r\n\r\n", 400},
      {"no version", "POST /kpi/designquality/authoring\r\n\r\n", 400},
      {"unknown version", "POST /kpi/designquality/authoring HTTP/7.3\r\n\r\n", 400},
      {"binary", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
      {"header without a colon", head + "Broken header\r\nContent-Length: 2\r\n\r\n{}", 400},
      {"negative length", head + "Content-Length: -5\r\n\r\n", 400},
      {"length not a number", head + "Content-Length: 12abc\r\n\r\n", 400},
      {"two different lengths", head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
      {"length beyond the limit", head + "Content-Length: 99999999999\r\n\r\n", 413},
      {"bad chunk size", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 400},
      {"NUL in a header", head + std::string("X-A: a\0b\r\nContent-Length: 2\r\n\r\n{}", 32), 400},
      {"a URL beyond the header limit", "POST /" + std::string(20000, 'u') + " HTTP/1.1\r\n\r\n", 431},
      {"other path", "POST /other HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 404},
      {"other method", "GET /kpi/designquality/authoring HTTP/1.1\r\nHost: x\r\n\r\n", 404},
      {"body cut short", head + "Content-Length: 100\r\n\r\n{\"action\"", 0},
      {"header cut short", "POST /kpi/designquality/authoring HTTP/1.1\r\nHost:", 0},
      {"chunked body", head + "Transfer-Encoding: chunked\r\n\r\n" + [&] {
         // Sends the body as one chunk: its size in hexadecimal, the bytes, then the chunk of size
         // 0 that ends the body. A body of 255 bytes, for example, would be announced as ff.
         char size[16];
         std::snprintf(size, sizeof size, "%zx", body.size());
         return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
       }(), 200},
  };
  for (const auto& c : cases) {
    // A new connection for each case, since the server may end one after broken input and the next
    // case would then fail for the wrong reason.
    MOXRawHttpConnection connection(server.Port());
    ASSERT_TRUE(connection.IsOpen()) << c.what;
    // The result is not checked: the server may refuse and close before it has taken all the
    // bytes, and the status read below decides the case.
    connection.Send(c.bytes);
    if (c.status == 0) {
      // Half sent, then the client goes: nothing to answer, nothing stored.
      continue;
    }
    const auto answer = connection.Read();
    EXPECT_EQ(answer.status, c.status) << c.what;
    // Compares two truths that must differ. For a 400 the right side is true, so the error text
    // must be present; for a 200 it is false, so the error text must be absent.
    EXPECT_NE(answer.body.find("\"error\"") == std::string::npos, c.status != 200) << c.what << ": " << answer.body;
  }
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::CreateBody("after")).status, 200);
}

TEST(HostileConnections, BytesOnlyAnnouncedHoldNothingFromOtherClients) {
  MOXAuthoringServerOptions options;
  options.maxInFlightBytes = std::size_t{128} << 20;
  options.maxBodyBytes = std::size_t{64} << 20;
  MOXAuthoringServerFixture server(options);
  const std::string head = "POST /kpi/designquality/authoring HTTP/1.1\r\nHost: x\r\nSecurityContext: " +
                           std::string(MOXAuthoringTestClient::kContext) + "\r\n";
  const struct {
    const char* what;
    int connections;
    std::string header;
    std::string trickle;  // sent a byte at a time, round the connections
  } cases[] = {
      {"twenty announcing 64 MiB and trickling it", 20, head + "Content-Length: 67108864\r\n\r\n", std::string(64, 'x')},
      {"four chunked with no body", 4, head + "Transfer-Encoding: chunked\r\n\r\n", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<MOXRawHttpConnection>> announcers;
    for (int i = 0; i < c.connections; ++i) {
      announcers.push_back(std::make_unique<MOXRawHttpConnection>(server.Port()));
      ASSERT_TRUE(announcers.back()->Send(c.header)) << c.what;
    }
    MOXAuthoringTestClient bystander(server.Url());
    for (std::size_t round = 0; round < 20; ++round) {
      if (!c.trickle.empty()) announcers[round % announcers.size()]->Send(c.trickle.substr(round % c.trickle.size(), 1));
      EXPECT_EQ(bystander.Post(MOXAuthoringTestClient::PrintBody("REF")).status, 200) << c.what << ", round " << round;
    }
  }
}

TEST(HostileConnections, ABodyOverTheLimitIsAnswered413WhileTheClientStillSends) {
  MOXAuthoringServerOptions options;
  options.maxBodyBytes = 1 << 20;
  MOXAuthoringServerFixture server(options);
  const std::string body = MOXAuthoringTestClient::CreateBody("big", "t", std::string(8 << 20, 'c'));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"announced by its length", MOXRawHttpConnection::Post(body)},
      {"chunked", MOXRawHttpConnection::PostChunked({body.substr(0, 4 << 20), body.substr(4 << 20)})},
  };
  for (const auto& c : cases) {
    MOXRawHttpConnection connection(server.Port());
    // The whole body goes out before the client reads, as most clients send.
    EXPECT_TRUE(connection.Send(c.bytes)) << c.what;
    EXPECT_EQ(connection.Read(30s).status, 413) << c.what;
  }
}

TEST(HostileConnections, AbruptClosesLeaveNoDescriptorBehind) {
  MOXScratchServerProgram server({"-q", "--threads", "4"});
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  const int before = server.OpenDescriptors();
  if (before < 0) GTEST_SKIP() << "no /proc/PID/fd to count descriptors in";
  const std::string request = MOXRawHttpConnection::Post(MOXAuthoringTestClient::PrintBody("REF"));
  for (int i = 0; i < 2000; ++i) {
    MOXRawHttpConnection connection(server.Port());
    ASSERT_TRUE(connection.IsOpen()) << i;
    // Reset at each step of a request's life: before it, in its header, in its body, after it was sent.
    const std::size_t cut[] = {0, 20, request.size() - 5, request.size()};
    connection.Send(request.substr(0, cut[i % 4]));
    connection.Reset();
  }
  int after = server.OpenDescriptors();
  for (const auto until = Clock::now() + 10s; after > before && Clock::now() < until; after = server.OpenDescriptors()) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LE(after, before);
  EXPECT_EQ(MOXAuthoringTestClient(server.Url()).Post(MOXAuthoringTestClient::PrintBody("REF")).status, 200);
}
