// Many server processes started at the same moment on a database that does not exist yet (SQLite)
// or is empty (PostgreSQL): every one of them comes up (none refuses with "database is locked", none
// finds the tables half made), and the schema was made once.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "MOXAuthoringTestClient.h"
#include "MOXChildProcess.h"
#include "MOXPostgresCluster.h"
#include "MOXTestDatabases.h"
#include "MOXTestScratch.h"

namespace {
constexpr int kProcesses = 16;
constexpr int kRounds = 8;
constexpr auto kPatience = std::chrono::seconds(60);

// Starts every child behind one gate and opens it once all are started, so that they open together.
std::vector<MOXRunningChild> StartTogether(const std::string& iDatabase) {
  const std::string program = MOXChildProcess::BuiltProgram("moxdq-authoring-server").string();
  MOXChildGate gate;
  std::vector<MOXRunningChild> children;
  for (int i = 0; i < kProcesses; ++i)
    children.push_back(MOXChildProcess(program, {"-p", "0", "-d", iDatabase, "-q"})
                           .Error(MOXChildProcess::Stream::WithOutput)
                           .HeldBy(gate)
                           .Start());
  gate.Open();
  return children;
}

// Each child's first line that is not a note that it waits for the others (where it listens, or why
// it could not), all within kPatience.
std::vector<std::string> FirstLines(std::vector<MOXRunningChild>& ioChildren) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::vector<std::string> lines;
  for (MOXRunningChild& child : ioChildren) {
    std::string line;
    do {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      line = child.ReadLine(std::max(left, std::chrono::milliseconds(0)));
    } while (line.rfind("waiting for the database ", 0) == 0);
    lines.push_back(line);
  }
  return lines;
}

class AuthoringFirstStart : public MOXOnEveryDatabase {};
}  // namespace

TEST_P(AuthoringFirstStart, SixteenProcessesOpenANewDatabaseTogether) {
  const MOXTestScratch scratch("moxdq-first-start");
  ASSERT_FALSE(scratch.Path().empty());
  const std::filesystem::path& folder = scratch.Path();
  for (int round = 0; round < kRounds; ++round) {
    const std::string file = (folder / ("round" + std::to_string(round)) / "authoring.sqlite").string();
    const std::string database = GetParam() == MOXTestDatabase::Sqlite ? file : MOXOnDatabase(GetParam()).database;
    std::vector<MOXRunningChild> children = StartTogether(database);
    std::string url;
    for (const std::string& line : FirstLines(children)) {
      EXPECT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << "round " << round << ": " << line;
      if (url.empty() && line.rfind("listening on ", 0) == 0) url = line.substr(13);
    }
    // They share one database: what one stores, another serves.
    if (!url.empty()) {
      MOXAuthoringTestClient client(url);
      EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
      EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 409);
    }
    if (GetParam() == MOXTestDatabase::Postgres) {
      std::string error;
      const std::string name = database.substr(14, database.find('?') - 14);  // postgresql:///NAME?...
      EXPECT_EQ(MOXPostgresCluster::Shared()->Sql("SELECT count(*) FROM mox_schema_version", error, name), "1")
          << error;
    }
    for (MOXRunningChild& child : children) child.Signal(SIGTERM);
    for (MOXRunningChild& child : children) child.Stop(SIGTERM);
  }
}

MOX_ON_EVERY_DATABASE(AuthoringFirstStart);
