#include "MOXAuthoringStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "MOXAuthoringStatement.h"

namespace {
// The schema of user_version 1. Names are unique per organization and space: another
// organization never learns that a name is taken.
constexpr int kSchemaVersion = 1;
std::string ResultTable(const char* iName) {
  return std::string("CREATE TABLE ") + iName + R"sql( (
  id INTEGER PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  revision TEXT NOT NULL,
  policy TEXT NOT NULL,
  physical_id TEXT NOT NULL UNIQUE,
  owner TEXT NOT NULL,
  organization TEXT NOT NULL,
  space TEXT NOT NULL,
  created INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  UNIQUE (organization, space, type, name, revision));
)sql";
}
constexpr const char* kOtherTables = R"sql(
CREATE TABLE attribute (
  result_id INTEGER NOT NULL REFERENCES result(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (result_id, name));
CREATE TABLE connection (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  result_id INTEGER NOT NULL REFERENCES result(id) ON DELETE CASCADE,
  relation TEXT NOT NULL,
  to_id TEXT NOT NULL,
  UNIQUE (result_id, relation, to_id));
CREATE INDEX connection_by_target ON connection (to_id, relation, id);
)sql";
// From user_version 0, whose names were unique across all organizations: the result table is
// made anew with the narrower key and every row copied with its id, so attributes and connections
// still point at their results. Foreign keys are off meanwhile: dropping the old table would
// otherwise delete its attributes and connections.
constexpr const char* kCopyVersion0 = R"sql(
INSERT INTO result_new (id, type, name, revision, policy, physical_id, owner, organization, space, created, modified)
  SELECT id, type, name, revision, policy, physical_id, owner, organization, space, created, modified FROM result;
DROP TABLE result;
ALTER TABLE result_new RENAME TO result;
)sql";

// How long a request waits for other processes that write the same database.
constexpr int kBusyTimeoutMs = 5000;
// How long opening waits for other processes that open the same database at the same time.
constexpr std::chrono::milliseconds kOpenWait{30000};

bool IsBusy(int iCode) {
  const int primary = iCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Commits when Commit() is called, rolls back otherwise (an exception on the way out).
class Transaction {
 public:
  Transaction(sqlite3* iDb, const char* iBegin) : _db(iDb) { Exec(iBegin); }
  ~Transaction() {
    if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    Exec("COMMIT");
    _done = true;
  }

 private:
  void Exec(const char* iSql) {
    if (sqlite3_exec(_db, iSql, nullptr, nullptr, nullptr) != SQLITE_OK) throw MOXAuthoringSqlError(_db);
  }
  sqlite3* _db;
  bool _done = false;
};

// Runs iStep again while another connection holds the database, up to kOpenWait. Some of what
// opening does fails at once when it is busy, without waiting in the busy handler: the switch
// to WAL, and a transaction that would otherwise deadlock with another process's.
template <typename Step>
void RetryWhileBusy(Step iStep) {
  const auto deadline = std::chrono::steady_clock::now() + kOpenWait;
  for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, std::chrono::milliseconds{50})) {
    try {
      iStep();
      return;
    } catch (const MOXAuthoringSqlError& e) {
      if (!IsBusy(e.Code()) || std::chrono::steady_clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(pause);
  }
}
}  // namespace

MOXAuthoringStore::MOXAuthoringStore(const std::string& iPath, MOXAuthoringDurability iDurability) {
  if (iPath != ":memory:") {
    const auto folder = std::filesystem::path(iPath).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
  }
  if (sqlite3_open_v2(iPath.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw std::runtime_error("cannot open " + iPath + ": " + message);
  }
  try {
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    RetryWhileBusy([this] { Execute("PRAGMA journal_mode=WAL"); });
    // FULL: every answered write is on disk before the answer leaves. NORMAL: WAL commits are
    // synced at checkpoints only, so an OS crash or a power loss may take the last commits back.
    Execute(iDurability == MOXAuthoringDurability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    RetryWhileBusy([this] { PrepareSchema(); });
    Execute("PRAGMA foreign_keys=ON");
  } catch (...) {
    sqlite3_close(_db);
    throw;
  }
}

MOXAuthoringStore::~MOXAuthoringStore() { sqlite3_close(_db); }

void MOXAuthoringStore::Execute(const char* iSql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, iSql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(_db);
    sqlite3_free(error);
    throw MOXAuthoringSqlError(sqlite3_extended_errcode(_db), message);
  }
}

void MOXAuthoringStore::PrepareSchema() {
  // A database that cannot be written is served as it is: nothing could be stored in it anyway.
  if (sqlite3_db_readonly(_db, "main") == 1) return;
  // Off outside any transaction only; the migration drops a table that others point at.
  Execute("PRAGMA foreign_keys=OFF");
  // One writer at a time decides, so that processes opening a new database together do not
  // each make the tables.
  Transaction transaction(_db, "BEGIN IMMEDIATE");
  MOXAuthoringStatement version(_db, "PRAGMA user_version");
  const std::int64_t found = version.Step() ? version.Integer(0) : 0;
  version.Run();
  MOXAuthoringStatement tables(_db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'result'");
  const bool hasResults = tables.Step() && tables.Integer(0) > 0;
  tables.Run();
  if (found == kSchemaVersion) return;
  if (found > kSchemaVersion) {
    throw std::runtime_error("the database was made by a newer release (schema version " + std::to_string(found) +
                             ")");
  }
  if (!hasResults) {
    Execute(ResultTable("result").c_str());
    Execute(kOtherTables);
  } else {
    Execute(ResultTable("result_new").c_str());
    Execute(kCopyVersion0);
    MOXAuthoringStatement dangling(_db, "PRAGMA foreign_key_check");
    if (dangling.Step()) throw std::runtime_error("the database holds attributes or connections of no result");
  }
  Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  transaction.Commit();
}

std::int64_t MOXAuthoringStore::FindVisible(const MOXAuthoringResultRecord& iKey) {
  MOXAuthoringStatement find(_db,
                             "SELECT id FROM result WHERE type = ?1 AND name = ?2 AND revision = ?3 "
                             "AND organization = ?4 AND space = ?5");
  find.Bind(1, iKey.type).Bind(2, iKey.name).Bind(3, iKey.revision).Bind(4, iKey.organization).Bind(5, iKey.space);
  return find.Step() ? find.Integer(0) : 0;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Create(MOXAuthoringResultRecord& ioResult) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db, "BEGIN IMMEDIATE");
  if (FindVisible(ioResult) != 0) return Outcome::Exists;

  MOXAuthoringStatement insert(_db,
                               "INSERT INTO result (type, name, revision, policy, physical_id, owner, organization, "
                               "space, created, modified) VALUES (?1, ?2, ?3, ?4, upper(hex(randomblob(16))), ?5, ?6, "
                               "?7, ?8, ?9) RETURNING id, physical_id");
  insert.Bind(1, ioResult.type).Bind(2, ioResult.name).Bind(3, ioResult.revision).Bind(4, ioResult.policy);
  insert.Bind(5, ioResult.owner).Bind(6, ioResult.organization).Bind(7, ioResult.space);
  insert.Bind(8, ioResult.created).Bind(9, ioResult.modified);
  if (!insert.Step()) throw std::runtime_error("insert gave no row");
  const std::int64_t id = insert.Integer(0);
  ioResult.physicalId = insert.Text(1);
  insert.Run();

  MOXAuthoringStatement attribute(_db,
                                  "INSERT INTO attribute (result_id, position, name, value) VALUES (?1, ?2, ?3, ?4)");
  std::int64_t position = 0;
  for (const auto& [name, value] : ioResult.attributes) {
    attribute.Reset().Bind(1, id).Bind(2, ++position).Bind(3, name).Bind(4, value).Run();
  }
  transaction.Commit();
  return Outcome::Done;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Connect(const MOXAuthoringResultRecord& iKey,
                                                      const std::string& iRelation, const std::string& iToId) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db, "BEGIN IMMEDIATE");
  const std::int64_t id = FindVisible(iKey);
  if (id == 0) return Outcome::NotFound;
  MOXAuthoringStatement insert(
      _db, "INSERT INTO connection (result_id, relation, to_id) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
  insert.Bind(1, id).Bind(2, iRelation).Bind(3, iToId).Run();
  const bool added = sqlite3_changes(_db) > 0;
  transaction.Commit();
  return added ? Outcome::Done : Outcome::Unchanged;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Delete(const MOXAuthoringResultRecord& iKey,
                                                     std::int64_t& oConnections) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db, "BEGIN IMMEDIATE");
  const std::int64_t id = FindVisible(iKey);
  if (id == 0) return Outcome::NotFound;
  MOXAuthoringStatement count(_db, "SELECT count(*) FROM connection WHERE result_id = ?1");
  count.Bind(1, id);
  oConnections = count.Step() ? count.Integer(0) : 0;
  MOXAuthoringStatement remove(_db, "DELETE FROM result WHERE id = ?1");
  remove.Bind(1, id).Run();
  transaction.Commit();
  return Outcome::Done;
}

namespace {
// One query per field, the column named from this fixed list only.
std::string AttachedQuery(const MOXAuthoringStore::Field& iField) {
  using Column = MOXAuthoringStore::Field::Column;
  const char* value = "";
  switch (iField.column) {
    case Column::Name: value = "r.name"; break;
    case Column::Revision: value = "r.revision"; break;
    case Column::PhysicalId: value = "r.physical_id"; break;
    case Column::Modified: value = "r.modified"; break;
    case Column::Owner: value = "r.owner"; break;
    case Column::Attribute:
      value = "coalesce((SELECT a.value FROM attribute a WHERE a.result_id = r.id AND a.name = ?5), '')";
      break;
  }
  return std::string("SELECT ") + value +
         " FROM connection c JOIN result r ON r.id = c.result_id "
         "WHERE c.to_id = ?1 AND c.relation = ?2 AND r.organization = ?3 AND r.space = ?4 ORDER BY c.id";
}
}  // namespace

void MOXAuthoringStore::VisitAttached(const MOXAuthoringResultRecord& iKey, const std::string& iRelation,
                                      const std::string& iToId, const std::vector<Field>& iFields,
                                      const Visit& iVisit) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db, "BEGIN");
  for (std::size_t i = 0; i < iFields.size(); ++i) {
    const std::string sql = AttachedQuery(iFields[i]);
    MOXAuthoringStatement rows(_db, sql.c_str());
    rows.Bind(1, iToId).Bind(2, iRelation).Bind(3, iKey.organization).Bind(4, iKey.space);
    if (iFields[i].column == Field::Column::Attribute) rows.Bind(5, iFields[i].attribute);
    const bool number = iFields[i].column == Field::Column::Modified;
    while (rows.Step()) {
      if (!iVisit(i, number ? std::string_view() : rows.TextView(0), number ? rows.Integer(0) : 0)) return;
    }
  }
  transaction.Commit();
}
