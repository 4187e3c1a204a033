// Starting the embedded server: where it fails it says why and serves nothing.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MOXAuthoringServer.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"
#include "MOXChildProcess.h"

namespace {
// How many connections the listening socket of this process on iPort queues before it accepts
// them, or -1 when there is no such socket.
int ListenBacklogOn(int iPort) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
        ntohs(address.sin_port) != iPort)
      continue;
    tcp_info info{};
    socklen_t infoSize = sizeof info;
    // For a listening socket the kernel reports its backlog here.
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) == 0) return static_cast<int>(info.tcpi_sacked);
  }
  return -1;
}
}  // namespace

// Clients that connect together beyond the backlog wait for retransmissions or lose their first
// request; the server serves many kept-alive clients at once.
TEST(AuthoringServerStart, QueuesManyConnectionsThatComeAtOnce) {
  MOXAuthoringServerFixture running;
  ASSERT_TRUE(running.IsRunning());
  EXPECT_GE(ListenBacklogOn(running.Port()), 64);
}

TEST(AuthoringServerStart, RefusesAPortOrADatabaseItCannotHave) {
  MOXAuthoringServerFixture running;
  ASSERT_TRUE(running.IsRunning());
  const auto folder = std::filesystem::path(running.DatabasePath()).parent_path();
  const auto file = folder / "plain-file";
  std::ofstream(file) << "not a folder";

  const struct {
    const char* what;
    int port;
    std::string database;
  } cases[] = {
      {"port in use", running.Port(), ":memory:"},
      {"database under a file", 0, (file / "authoring.sqlite").string()},
      {"database that is not SQLite", 0, file.string()},
  };
  for (const auto& c : cases) {
    MOXAuthoringServerOptions options;
    options.port = c.port;
    options.database = c.database;
    MOXAuthoringServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    server.Stop();
  }
  // The running one is untouched.
  EXPECT_EQ(MOXAuthoringTestClient(running.Url()).Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
}

TEST(AuthoringServerStart, ServesAMemoryDatabaseThatEndsWithIt) {
  MOXAuthoringServerOptions options;
  options.database = ":memory:";
  std::string url;
  for (int run = 0; run < 2; ++run) {
    MOXAuthoringServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    MOXAuthoringTestClient client(server.Url());
    // The name is free again in the second run.
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200) << "run " << run;
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 409) << "run " << run;
  }
}

// A database file that another process holds locked: the server says at once that it waits, serves
// as soon as the lock goes, and gives up after --lock-wait with a clear line and exit status 1.
TEST(AuthoringServerStart, SaysItWaitsForALockedDatabaseAndGivesUpInTime) {
  MOXAuthoringServerFixture scratch;
  const std::string database =
      (std::filesystem::path(scratch.DatabasePath()).parent_path() / "locked.sqlite").string();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &holder), SQLITE_OK);
  const auto run = [](sqlite3* iDb, const char* iSql) { return sqlite3_exec(iDb, iSql, nullptr, nullptr, nullptr); };
  ASSERT_EQ(run(holder, "CREATE TABLE held (x); BEGIN EXCLUSIVE; INSERT INTO held VALUES (1)"), SQLITE_OK);
  const std::string program = MOXChildProcess::BuiltProgram("moxdq-authoring-server").string();

  for (const bool released : {true, false}) {
    MOXRunningChild child = MOXChildProcess(program, {"-p", "0", "-d", database, "-q", "--lock-wait", "4"})
                                .Error(MOXChildProcess::Stream::WithOutput)
                                .Start();
    const std::string waiting = child.ReadLine(std::chrono::seconds(30));
    EXPECT_NE(waiting.find("waiting for the database " + database + ": another process holds it locked"),
              std::string::npos)
        << waiting;
    if (released) {
      ASSERT_EQ(run(holder, "ROLLBACK"), SQLITE_OK);
      EXPECT_EQ(child.ReadLine(std::chrono::seconds(30)).rfind("listening on ", 0), 0u);
      EXPECT_EQ(child.Stop(SIGTERM), 0);
      ASSERT_EQ(run(holder, "BEGIN EXCLUSIVE; INSERT INTO held VALUES (2)"), SQLITE_OK);
    } else {
      const MOXChildRun ended = child.Finish();
      EXPECT_EQ(ended.exitCode, 1);
      EXPECT_EQ(ended.out,
                "moxdq-authoring-server: gave up after 4 s: another process holds the database " + database +
                    " locked (see --lock-wait)\n");
    }
  }
  sqlite3_close(holder);
}
