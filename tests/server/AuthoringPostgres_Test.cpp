// The server over PostgreSQL: it serves over a database of the test cluster, says on /health whether
// it reaches it, answers 503 while it cannot and serves again once it can, and refuses with one clear
// line a database it cannot use, never showing a password.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "MOXAuthoringSchema.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"
#include "MOXChildProcess.h"
#include "MOXPostgresCluster.h"

namespace {
const std::string kTitle = "to[DesignQualityResultToReference].from.attribute[Title]";

// A role that logs in with its password only (the shared cluster asks it of its password group).
constexpr const char* kPasswordRole = "pw_writer";
constexpr const char* kRightPassword = "right-horse-battery";

void MakePasswordRole(MOXPostgresCluster& ioCluster) {
  std::string error;
  const std::string group = MOXPostgresCluster::kPasswordGroup;
  ASSERT_TRUE(ioCluster.Sql("DO $$ BEGIN CREATE ROLE " + group + " NOLOGIN; CREATE ROLE " + kPasswordRole +
                                " LOGIN SUPERUSER PASSWORD '" + kRightPassword + "' IN ROLE " + group +
                                "; EXCEPTION WHEN duplicate_object THEN NULL; END $$",
                            error))
      << error;
}

// The database's name from a URI of the cluster: postgresql:///NAME?...
std::string NameOf(const std::string& iUri) {
  const std::size_t start = std::string("postgresql:///").size();
  return iUri.substr(start, iUri.find('?') - start);
}

MOXAuthoringServerOptions OverDatabase(const std::string& iUri) {
  MOXAuthoringServerOptions options;
  options.database = iUri;
  return options;
}

// A server over a new database of the cluster, and that database's name for the test's own SQL.
struct ServerOverNewDatabase {
  ServerOverNewDatabase(MOXPostgresCluster& ioCluster, const char* iLabel)
      : database(ioCluster.NewDatabase(iLabel)), name(NameOf(database)), server(OverDatabase(database)) {}
  const std::string database;
  const std::string name;
  MOXAuthoringServerFixture server;
};

// A test of a running server over a new database of the shared cluster, with a client of it; without
// the cluster it is skipped or fails, as MOX_REQUIRE_POSTGRES says.
class AuthoringPostgresServer : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster = MOXPostgresCluster::Shared();
    MOX_REQUIRE_POSTGRES(cluster);
    served.emplace(*cluster, "served");
    ASSERT_TRUE(served->server.IsRunning());
    client.emplace(served->server.Url());
  }

  MOXPostgresCluster* cluster = nullptr;
  std::optional<ServerOverNewDatabase> served;
  std::optional<MOXAuthoringTestClient> client;
};
}  // namespace

TEST_F(AuthoringPostgresServer, ServesAndAnswersHealth) {
  const MOXAuthoringTestAnswer health = client->Get("/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body.find("REF"), std::string::npos);
  ASSERT_EQ(client->Post(MOXAuthoringTestClient::CreateBody("r1", "kept")).status, 200);
  EXPECT_EQ(client->Post(MOXAuthoringTestClient::CreateBody("r1", "again")).status, 409);
  ASSERT_EQ(client->Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  EXPECT_EQ(client->Post(MOXAuthoringTestClient::PrintBody("REF", {{kTitle}})).body,
            "\"PLMCoreReference REF\\n    " + kTitle + " = kept\"");
  EXPECT_EQ(client->Post(MOXAuthoringTestClient::DeleteBody("r1")).status, 200);
  EXPECT_EQ(client->Post(MOXAuthoringTestClient::DeleteBody("r1")).status, 404);
}

// Each value given to --database that cannot be served: exit 1 with one line that says why, and
// the password of the URI nowhere in it.
TEST(AuthoringPostgres, RefusesADatabaseItCannotUseInOneLineWithoutThePassword) {
  MOXPostgresCluster* cluster = MOXPostgresCluster::Shared();
  MOX_REQUIRE_POSTGRES(cluster);
  MakePasswordRole(*cluster);
  const std::string socket = cluster->SocketDirectory().string();
  const std::string port = std::to_string(cluster->Port());
  const std::string database = NameOf(cluster->NewDatabase("refused"));
  const std::string newer = cluster->NewDatabase("newer");
  std::string error;
  ASSERT_TRUE(cluster->Sql("CREATE TABLE mox_schema_version (version integer NOT NULL); "
                           "INSERT INTO mox_schema_version VALUES (99)",
                           error, NameOf(newer)))
      << error;
  const std::string withPassword = std::string("postgresql://") + kPasswordRole + ":";
  const struct {
    const char* what;
    std::string uri;
    const char* says;
    const char* secret;
  } cases[] = {
      {"a port that is no number", withPassword + "pass-one@localhost:notaport/db", "\"notaport\"", "pass-one"},
      {"a bad escape in the password", withPassword + "pass%zztwo@localhost/db", "cannot be read", "pass%zztwo"},
      {"an unknown parameter", "postgresql:///db?host=" + socket + "&password=pass-three&colour=red",
       "cannot be read", "pass-three"},
      {"a wrong password", withPassword + "pass-four@/" + database + "?host=" + socket + "&port=" + port,
       "password authentication failed", "pass-four"},
      {"a wrong password as a parameter",
       "postgres:///" + database + "?host=" + socket + "&port=" + port + "&user=" + kPasswordRole + "&password=pass-five",
       "password authentication failed", "pass-five"},
      {"no server on the socket", withPassword + "pass-six@/db?host=" + cluster->Folder().string() + "/none&port=" + port,
       "cannot connect", "pass-six"},
      {"a database of a newer release", newer, "newer release (schema version 99", nullptr},
  };
  for (const auto& c : cases) {
    const MOXChildRun run =
        MOXChildProcess(MOXChildProcess::BuiltProgram("moxdq-authoring-server").string(), {"-p", "0", "-d", c.uri, "-q"})
            .Run();
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    if (c.secret) {
      EXPECT_EQ(run.err.find(c.secret), std::string::npos) << c.what << ": " << run.err;
    }
    EXPECT_EQ(run.out.find("listening"), std::string::npos) << c.what;
  }
  // The right password serves: the refusal above was the password's.
  MOXAuthoringServerOptions options;
  options.database =
      withPassword + kRightPassword + "@/" + database + "?host=" + socket + "&port=" + port;
  MOXAuthoringServerFixture server(options);
  EXPECT_TRUE(server.IsRunning());
}

// While its database is down the instance answers 503 with Retry-After and says so on /health;
// once the database is back it serves again, without a restart.
TEST(AuthoringPostgres, AnswersServiceUnavailableWhileTheDatabaseIsDownAndServesWhenItReturns) {
  MOXPostgresCluster own;
  std::string error;
  const bool started = own.Start(error);
  if (!started) std::cout << error << std::endl;
  MOX_REQUIRE_POSTGRES(started ? &own : nullptr);
  MOXAuthoringServerOptions options;
  options.database = own.NewDatabase("down");
  MOXAuthoringServerFixture server(options);
  ASSERT_TRUE(server.IsRunning());
  MOXAuthoringTestClient client(server.Url());
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("before", "kept")).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("before", "REF")).status, 200);

  own.Stop();
  for (const MOXAuthoringTestAnswer& answer : {client.Get("/health"), client.Post(MOXAuthoringTestClient::CreateBody("during")),
                                                client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kTitle}}))}) {
    EXPECT_EQ(answer.status, 503) << answer.body;
    EXPECT_EQ(answer.retryAfter, "1");
    EXPECT_NE(answer.body.find("{\"error\":\"the database"), std::string::npos) << answer.body;
  }

  ASSERT_TRUE(own.Start(error)) << error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.Get("/health").status != 200 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(client.Get("/health").status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("after")).status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("before")).status, 409);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kTitle}})).body,
            "\"PLMCoreReference REF\\n    " + kTitle + " = kept\"");
}

// A write that meets another transaction (a serialization failure, a deadlock) runs again: one that
// gets through on a later attempt is answered 200 and stored once; one that never does is answered
// 503 with Retry-After after 5 attempts, and nothing of it is stored.
TEST_F(AuthoringPostgresServer, RunsAConflictingWriteAgainAFewTimesThen503) {
  std::string error;
  // Counts every attempt (a sequence is not rolled back) and fails those the rule says.
  const auto failWhen = [&](const std::string& iRule, const char* iState) {
    return cluster->Sql("DROP TRIGGER IF EXISTS meet ON result; DROP SEQUENCE IF EXISTS tries; CREATE SEQUENCE tries; "
                        "CREATE OR REPLACE FUNCTION meet() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " +
                            iRule + " THEN RAISE EXCEPTION 'in the way' USING ERRCODE = '" + iState +
                            "'; END IF; RETURN NEW; END $$; CREATE TRIGGER meet BEFORE INSERT ON result "
                            "FOR EACH ROW EXECUTE FUNCTION meet()",
                        error, served->name)
        .has_value();
  };
  const auto tries = [&] { return cluster->Sql("SELECT last_value FROM tries", error, served->name).value_or("?"); };
  const auto stored = [&](const char* iName) {
    return cluster->Sql(std::string("SELECT count(*) FROM result WHERE name = convert_to('") + iName + "', 'UTF8')",
                        error, served->name)
        .value_or("?");
  };

  for (const char* state : {"40001", "40P01"}) {
    ASSERT_TRUE(failWhen("nextval('tries') < 3", state)) << error;
    const std::string late = std::string("late") + state;
    EXPECT_EQ(client->Post(MOXAuthoringTestClient::CreateBody(late)).status, 200) << state;
    EXPECT_EQ(tries(), "3") << state;
    EXPECT_EQ(stored(late.c_str()), "1") << state;

    ASSERT_TRUE(failWhen("nextval('tries') > 0", state)) << error;
    const std::string never = std::string("never") + state;
    const MOXAuthoringTestAnswer answer = client->Post(MOXAuthoringTestClient::CreateBody(never));
    EXPECT_EQ(answer.status, 503) << state;
    EXPECT_EQ(answer.retryAfter, "1") << state;
    EXPECT_EQ(answer.body, "{\"error\":\"the database stayed busy with other writes; ask again shortly\"}") << state;
    EXPECT_EQ(tries(), "5") << state;
    EXPECT_EQ(stored(never.c_str()), "0") << state;
  }
}

// Connections the database ended between requests (an administrator, a restart, a failover) are
// opened anew on the next request, which is served as if nothing had happened.
TEST_F(AuthoringPostgresServer, OpensAgainAConnectionTheDatabaseEnded) {
  std::string error;
  for (const char* result : {"r1", "r2", "r3"}) {
    EXPECT_EQ(cluster->Sql("SELECT count(pg_terminate_backend(pid)) > 0 FROM pg_stat_activity WHERE datname = '" +
                               served->name + "' AND application_name = 'moxdq-authoring-server'",
                           error),
              "t")
        << error;
    EXPECT_EQ(client->Post(MOXAuthoringTestClient::CreateBody(result)).status, 200) << result;
    EXPECT_EQ(client->Get("/health").status, 200);
  }
  EXPECT_EQ(cluster->Sql("SELECT count(*) FROM result", error, served->name), "3");
}

// A print reaches each attached result by its id, whatever the planner knows: on a database never
// analyzed (a new team database until autovacuum first comes by), a plan that walked the
// (organization, space, ...) key once per connection made a print quadratic in the results
// attached. Each attached-results statement of the server, planned as the server runs it (custom
// and generic plans of a prepared statement), without statistics and with them.
TEST_F(AuthoringPostgresServer, PrintReachesEachAttachedResultByItsIdWithOrWithoutStatistics) {
  std::string error;
  // 2,000 results of one organization and space, each attached to REF; autovacuum kept away.
  ASSERT_TRUE(cluster->Sql(
      "ALTER TABLE result SET (autovacuum_enabled = off); ALTER TABLE connection SET (autovacuum_enabled = off); "
      "ALTER TABLE attribute SET (autovacuum_enabled = off); "
      "INSERT INTO result (type, name, revision, policy, physical_id, owner, organization, space, created, modified) "
      "SELECT convert_to('T', 'UTF8'), convert_to('r' || g, 'UTF8'), convert_to('A', 'UTF8'), convert_to('P', 'UTF8'), "
      "convert_to(md5(g::text), 'UTF8'), convert_to('o', 'UTF8'), convert_to('Org', 'UTF8'), convert_to('Space', 'UTF8'), "
      "0, 0 FROM generate_series(1, 2000) g; "
      "INSERT INTO attribute (result_id, position, name, value) SELECT id, 1, convert_to('Title', 'UTF8'), name FROM result; "
      "INSERT INTO connection (result_id, relation, to_id) SELECT id, convert_to('DesignQualityResultToReference', 'UTF8'), "
      "convert_to('REF', 'UTF8') FROM result",
      error, served->name))
      << error;
  ASSERT_EQ(cluster->Sql("SELECT count(*) FROM pg_stats WHERE tablename IN ('result', 'connection')", error, served->name), "0")
      << error;

  namespace Schema = MOXAuthoringSchema;
  const std::regex scanOfResult(R"((Seq Scan|using (\w+)) on result\b)");
  for (const bool analyzed : {false, true}) {
    if (analyzed) {
      ASSERT_TRUE(cluster->Sql("ANALYZE", error, served->name)) << error;
    }
    for (std::size_t which = Schema::FirstAttached; which < Schema::KeptCount; ++which) {
      const bool attribute = which == Schema::KeptCount - 1;
      for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
        const std::string state = std::string(analyzed ? "analyzed" : "never analyzed") + ", statement " +
                                  std::to_string(which) + ", " + mode;
        const auto plan = cluster->Sql(
            std::string("SET plan_cache_mode = ") + mode + "; PREPARE attached AS " +
                Schema::KeptText(Schema::Dialect::Postgres, which) +
                "; EXPLAIN (COSTS OFF) EXECUTE attached(convert_to('REF', 'UTF8'), "
                "convert_to('DesignQualityResultToReference', 'UTF8'), convert_to('Org', 'UTF8'), "
                "convert_to('Space', 'UTF8')" + (attribute ? ", convert_to('Title', 'UTF8')" : "") + ")",
            error, served->name);
        ASSERT_TRUE(plan) << state << ": " << error;
        std::set<std::string> ways;
        for (auto it = std::sregex_iterator(plan->begin(), plan->end(), scanOfResult); it != std::sregex_iterator(); ++it) {
          ways.insert((*it)[2].matched ? (*it)[2].str() : "a sequential scan");
        }
        EXPECT_EQ(ways, std::set<std::string>{"result_pkey"}) << state << ":\n" << *plan;
      }
    }
  }
}
