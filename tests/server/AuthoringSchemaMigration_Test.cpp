// A database made by the release before names became per organization and space opens in the
// new server with every row, and serves as before.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "MOXAuthoringServer.h"
#include "MOXAuthoringTestClient.h"
#include "MOXChildProcess.h"
#include "MOXPostgresCluster.h"
#include "MOXTestScratch.h"

namespace {
// That release's schema, as it made databases (the server holds no copy of it: this is the check).
constexpr const char* kReleasedSchema = R"sql(
CREATE TABLE IF NOT EXISTS result (
  id INTEGER PRIMARY KEY, type TEXT NOT NULL, name TEXT NOT NULL, revision TEXT NOT NULL, policy TEXT NOT NULL,
  physical_id TEXT NOT NULL UNIQUE, owner TEXT NOT NULL, organization TEXT NOT NULL, space TEXT NOT NULL,
  created INTEGER NOT NULL, modified INTEGER NOT NULL,
  UNIQUE (type, name, revision));
CREATE TABLE IF NOT EXISTS attribute (
  result_id INTEGER NOT NULL REFERENCES result(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (result_id, name));
CREATE TABLE IF NOT EXISTS connection (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  result_id INTEGER NOT NULL REFERENCES result(id) ON DELETE CASCADE,
  relation TEXT NOT NULL,
  to_id TEXT NOT NULL,
  UNIQUE (result_id, relation, to_id));
CREATE INDEX IF NOT EXISTS connection_by_target ON connection (to_id, relation, id);
PRAGMA journal_mode=WAL;
INSERT INTO result VALUES
  (1, 'DesignQualityResult', 'r1', 'A', 'P', 'AAAA0000000000000000000000000001', 'alice', 'OrgA', 'SpaceA', 1767571200, 1767571200),
  (2, 'DesignQualityResult', 'r2', 'A', 'P', 'AAAA0000000000000000000000000002', 'bob', 'OrgA', 'SpaceA', 1797944709, 1797944709),
  (3, 'DesignQualityResult', 'r3', 'A', 'P', 'AAAA0000000000000000000000000003', 'carol', 'OrgB', 'SpaceB', 1767571200, 1767571200);
INSERT INTO attribute VALUES
  (1, 1, 'Title', 'First'), (1, 2, 'DesignQualityResultContent', '{"a":1}'), (1, 3, 'PLMProfileWeakRef', 'p1'),
  (2, 1, 'Title', 'Second'), (2, 2, 'DesignQualityResultContent', '{}'), (2, 3, 'PLMProfileWeakRef', 'p2'),
  (3, 1, 'Title', 'Third'), (3, 2, 'DesignQualityResultContent', '{}'), (3, 3, 'PLMProfileWeakRef', 'p3');
INSERT INTO connection (result_id, relation, to_id) VALUES
  (2, 'DesignQualityResultToReference', 'REF'), (1, 'DesignQualityResultToReference', 'REF'),
  (3, 'DesignQualityResultToReference', 'REF'), (1, 'DesignQualityResultToReference', 'OTHER');
)sql";

// Runs a whole SQL script on the file. sqlite3_open creates the file when it is missing, and
// sqlite3_exec runs the statements in turn and stops at the first that fails, so true means the
// entire script ran. The handle is closed on failure too, because SQLite can hand one back even
// when opening fails.
bool RunSql(const std::filesystem::path& iDatabase, const char* iSql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(iDatabase.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, iSql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Reads one integer from the first column of the first row. An open or prepare that fails, or a
// query without a row, leaves -1, which no count(*) can give, so a broken query can't pass for an
// expected 0.
std::int64_t Count(const std::filesystem::path& iDatabase, const char* iSql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open(iDatabase.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, iSql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    value = sqlite3_column_int64(statement, 0);
  // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while a
  // statement is still open. Finalizing a null statement does nothing, so the failure paths may
  // come through here as well.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}
}  // namespace

TEST(AuthoringSchemaMigration, KeepsEveryRowOfADatabaseOfTheReleasedSchema) {
  const MOXTestScratch folder("moxdq-migration");
  ASSERT_FALSE(folder.Path().empty());
  const auto database = folder.Path() / "authoring.sqlite";
  ASSERT_TRUE(RunSql(database, kReleasedSchema));

  MOXAuthoringServerOptions options;
  options.database = database.string();
  options.owner = "tester";
  // The server lives inside the loop body, so the first one is destroyed before the second opens
  // the same file.
  for (int start = 0; start < 2; ++start) {  // the second start finds the schema up to date
    MOXAuthoringServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    MOXAuthoringTestClient client(server.Url());
    const std::string p = "\\n    to[DesignQualityResultToReference].from.";
    // Lines are grouped by field, and within a field r2 comes before r1, because r2's connection
    // to REF was inserted first (connection id 1 against 2). r3 also points to REF but belongs to
    // OrgB, so it must not show here. Dates are stored as seconds since 1970 and printed in UTC:
    // 1767571200 is midnight on January 5, 2026.
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF"), "Leader.OrgA.SpaceA").body,
              "\"PLMCoreReference REF" + p + "name = r2" + p + "name = r1" + p + "revision = A" + p + "revision = A" +
                  p + "physicalid = AAAA0000000000000000000000000002" + p +
                  "physicalid = AAAA0000000000000000000000000001" + p + "modified = 12/22/2026 1:05:09 PM" + p +
                  "modified = 1/5/2026 12:00:00 AM" + p + "owner = bob" + p + "owner = alice" + p +
                  "attribute[DesignQualityResultContent] = {}" + p +
                  "attribute[DesignQualityResultContent] = {\\\"a\\\":1}" + p + "attribute[PLMProfileWeakRef] = p2" +
                  p + "attribute[PLMProfileWeakRef] = p1" + p + "attribute[Title] = Second" + p +
                  "attribute[Title] = First\"")
        << "start " << start;
    // The same reference asked from the other organization gives r3 alone, and the explicit select
    // cuts the answer down to its name.
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{"to[DesignQualityResultToReference].from.name"}}),
                          "Leader.OrgB.SpaceB")
                  .body,
              "\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.name = r3\"")
        << "start " << start;
  }
  // The seeded amounts: 3 results with 3 attributes each, and 4 connections. Two starts must
  // neither drop a row nor copy one twice.
  EXPECT_EQ(Count(database, "SELECT count(*) FROM result"), 3);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM attribute"), 9);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM connection"), 4);

  // It serves writes as the new release does: a name of OrgA is free for OrgB, a delete takes the
  // result's attributes and connections with it.
  MOXAuthoringServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  MOXAuthoringTestClient client(server.Url());
  // This has to come before the delete below: the 409 shows that the migrated r1 still holds its
  // name within OrgA and SpaceA.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1"), "Leader.OrgA.SpaceA").status, 409);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1"), "Leader.OrgB.SpaceB").status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r1"), "Leader.OrgA.SpaceA").status, 200);
  // Stopped before counting, so that the counts read what the server left in the file.
  server.Stop();
  // One create and one delete cancel out: 3 + 1 - 1 results, and 9 + 3 - 3 attributes. Connections
  // drop from 4 to 2, since the deleted r1 had two (REF and OTHER) and the new r1 was never
  // connected.
  EXPECT_EQ(Count(database, "SELECT count(*) FROM result"), 3);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM attribute"), 9);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM connection"), 2);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
  EXPECT_EQ(Count(database, "SELECT count(*) FROM pragma_foreign_key_check"), 0);
}

// A team moves over: the copy command takes every row of a database of the released schema into an
// empty PostgreSQL database with its ids and dates, and a server there answers as one on the file
// did. A target that is not empty is refused; a copy that fails commits nothing and can be run again.
TEST(AuthoringSchemaMigration, CopiesADatabaseOfTheReleasedSchemaIntoAnEmptyPostgresDatabase) {
  MOXPostgresCluster* cluster = MOXPostgresCluster::Shared();
  MOX_REQUIRE_POSTGRES(cluster);
  const MOXTestScratch folder("moxdq-migration");
  ASSERT_FALSE(folder.Path().empty());
  const auto database = folder.Path() / "authoring.sqlite";
  ASSERT_TRUE(RunSql(database, kReleasedSchema));
  // An attribute of no result (foreign keys were off): PostgreSQL refuses it, and the copy with it.
  ASSERT_TRUE(RunSql(database, "INSERT INTO attribute VALUES (99, 1, 'Title', 'of nothing')"));
  const std::string target = cluster->NewDatabase("copy");
  // Takes what stands between the first 14 characters of the target and its '?', so it depends on
  // the exact form of the string NewDatabase returns. Queries below pass it to reach the copy's
  // database.
  const std::string name = target.substr(14, target.find('?') - 14);
  // Each call starts a new process on the same source and target, so the outcome depends only on
  // what the two databases hold at that moment.
  const auto copy = [&] {
    return MOXChildProcess(MOXChildProcess::BuiltProgram("moxdq-authoring-server").string(),
                           {"copy", "--from", database.string(), "--to", target})
        .Run();
  };
  std::string error;
  // Gives the count as text, or "?" when the query yields no value, so a failed query can't look
  // like an empty table.
  const auto rows = [&](const char* iTable) {
    return cluster->Sql(std::string("SELECT count(*) FROM ") + iTable, error, name).value_or("?");
  };

  MOXChildRun failed = copy();
  EXPECT_EQ(failed.exitCode, 1) << failed.out;
  EXPECT_NE(failed.err.find("nothing was committed"), std::string::npos) << failed.err;
  // Three counts joined as text, so "000" means that each table can be queried and is empty, even
  // though the source also held rows that were valid.
  EXPECT_EQ(rows("result") + rows("attribute") + rows("connection"), "000");

  // Only the source is repaired. The target stays as the failed run left it, which is what shows
  // that a copy can be run again.
  ASSERT_TRUE(RunSql(database, "DELETE FROM attribute WHERE result_id = 99"));
  const MOXChildRun copied = copy();
  ASSERT_EQ(copied.exitCode, 0) << copied.err;
  // rfind with position 0 can match only at the start, so this checks how the output begins; what
  // follows is left open.
  EXPECT_EQ(copied.out.rfind("copied 3 results, 9 attributes and 4 connections from " + database.string(), 0), 0u)
      << copied.out;
  EXPECT_NE(copied.out.find("both sides hash to sha256:"), std::string::npos) << copied.out;
  // string_agg folds the table into one value in id order, so a single comparison covers ids,
  // names, dates and physical ids. convert_from takes bytea, so the text columns must be stored as
  // bytes there.
  EXPECT_EQ(cluster->Sql("SELECT string_agg(id || ' ' || convert_from(name, 'UTF8') || ' ' || created || ' ' || "
                         "modified || ' ' || convert_from(physical_id, 'UTF8'), ',' ORDER BY id) FROM result",
                         error, name),
            "1 r1 1767571200 1767571200 AAAA0000000000000000000000000001,"
            "2 r2 1797944709 1797944709 AAAA0000000000000000000000000002,"
            "3 r3 1767571200 1767571200 AAAA0000000000000000000000000003")
      << error;
  // The connection ids must survive along with the rows: answers list results in the order of
  // these ids, so numbering them anew could reorder what clients see.
  EXPECT_EQ(cluster->Sql("SELECT string_agg(id || ' ' || result_id || ' ' || convert_from(to_id, 'UTF8'), ',' ORDER BY id) "
                         "FROM connection",
                         error, name),
            "1 2 REF,2 1 REF,3 3 REF,4 1 OTHER")
      << error;

  const MOXChildRun again = copy();
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("the target database is not empty (3 results, 9 attributes, 4 connections)"),
            std::string::npos)
      << again.err;

  // Served from each side, every answer is the same, and new rows get ids after the copied ones.
  MOXAuthoringServerOptions options;
  options.owner = "tester";
  options.database = database.string();
  MOXAuthoringServer onFile(options);
  options.database = target;
  MOXAuthoringServer onPostgres(options);
  ASSERT_TRUE(onFile.Start(error)) << error;
  ASSERT_TRUE(onPostgres.Start(error)) << error;
  // Covers an empty case too: OTHER is connected only to r1 of OrgA, so OrgB finds nothing there.
  for (const char* context : {"Leader.OrgA.SpaceA", "Leader.OrgB.SpaceB"}) {
    for (const char* id : {"REF", "OTHER"}) {
      EXPECT_EQ(MOXAuthoringTestClient(onPostgres.Url()).Post(MOXAuthoringTestClient::PrintBody(id), context).body,
                MOXAuthoringTestClient(onFile.Url()).Post(MOXAuthoringTestClient::PrintBody(id), context).body)
          << context << " " << id;
    }
  }
  MOXAuthoringTestClient client(onPostgres.Url());
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r4"), "Leader.OrgA.SpaceA").status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r4", "REF"), "Leader.OrgA.SpaceA").status, 200);
  // The copied ids end at 3 for results and 4 for connections. Rows inserted with explicit ids
  // don't advance a PostgreSQL sequence, so one left at its start would offer id 1 again and
  // collide.
  EXPECT_EQ(cluster->Sql("SELECT max(id) FROM result", error, name), "4");
  EXPECT_EQ(cluster->Sql("SELECT max(id) FROM connection", error, name), "5");
}
