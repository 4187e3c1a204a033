#include "MOXAuthoringStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include "MOXAuthoringStatement.h"

namespace {
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS result (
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
)sql";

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
    if (sqlite3_exec(_db, iSql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(_db));
  }
  sqlite3* _db;
  bool _done = false;
};
}  // namespace

MOXAuthoringStore::MOXAuthoringStore(const std::string& iPath) {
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
    sqlite3_busy_timeout(_db, 5000);
    Execute("PRAGMA journal_mode=WAL");
    // Every answered write is on disk before the answer leaves.
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA foreign_keys=ON");
    Execute(kSchema);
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
    throw std::runtime_error(message);
  }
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
  MOXAuthoringStatement taken(_db, "SELECT 1 FROM result WHERE type = ?1 AND name = ?2 AND revision = ?3");
  taken.Bind(1, ioResult.type).Bind(2, ioResult.name).Bind(3, ioResult.revision);
  if (taken.Step()) return Outcome::Exists;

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

std::vector<MOXAuthoringResultRecord> MOXAuthoringStore::Attached(const MOXAuthoringResultRecord& iKey,
                                                                  const std::string& iRelation,
                                                                  const std::string& iToId) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db, "BEGIN");
  MOXAuthoringStatement results(
      _db,
      "SELECT r.id, r.type, r.name, r.revision, r.policy, r.physical_id, r.owner, r.created, r.modified "
      "FROM connection c JOIN result r ON r.id = c.result_id "
      "WHERE c.to_id = ?1 AND c.relation = ?2 AND r.organization = ?3 AND r.space = ?4 ORDER BY c.id");
  results.Bind(1, iToId).Bind(2, iRelation).Bind(3, iKey.organization).Bind(4, iKey.space);
  MOXAuthoringStatement attributes(_db, "SELECT name, value FROM attribute WHERE result_id = ?1 ORDER BY position");
  std::vector<MOXAuthoringResultRecord> found;
  while (results.Step()) {
    MOXAuthoringResultRecord& record = found.emplace_back();
    record.type = results.Text(1);
    record.name = results.Text(2);
    record.revision = results.Text(3);
    record.policy = results.Text(4);
    record.physicalId = results.Text(5);
    record.owner = results.Text(6);
    record.created = results.Integer(7);
    record.modified = results.Integer(8);
    record.organization = iKey.organization;
    record.space = iKey.space;
    attributes.Reset().Bind(1, results.Integer(0));
    while (attributes.Step()) record.attributes.emplace_back(attributes.Text(0), attributes.Text(1));
  }
  transaction.Commit();
  return found;
}
