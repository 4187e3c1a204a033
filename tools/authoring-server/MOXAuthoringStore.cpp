#include "MOXAuthoringStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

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

// A create stores its attributes this many rows per statement at most.
constexpr std::size_t kAttributeRowsPerInsert = 8;

// What requests run, by the index that Kept takes. The attribute inserts come one per row count
// (1 to kAttributeRowsPerInsert), then the attached-results queries, one per column in the order of
// Field::Column.
enum KeptSql : std::size_t {
  Begin,
  BeginImmediate,
  Commit,
  Rollback,
  FindVisible,
  InsertResult,
  InsertConnection,
  ConnectVisible,
  CountConnections,
  DeleteResult,
  FirstInsertAttributes,
  FirstAttached = FirstInsertAttributes + kAttributeRowsPerInsert,
  KeptSqlCount = FirstAttached + static_cast<std::size_t>(MOXAuthoringStore::Field::Column::Attribute) + 1
};

std::string AttachedQuery(MOXAuthoringStore::Field::Column iColumn);

// Rows of (result, position, name, value): the result is ?1, then three parameters per row.
std::string InsertAttributes(std::size_t iRows) {
  std::string text = "INSERT INTO attribute (result_id, position, name, value) VALUES ";
  for (std::size_t row = 0; row < iRows; ++row) {
    const std::size_t first = 2 + 3 * row;
    if (row > 0) text += ", ";
    text += "(?1, ?" + std::to_string(first) + ", ?" + std::to_string(first + 1) + ", ?" + std::to_string(first + 2) + ")";
  }
  return text;
}

const std::vector<std::string>& KeptSqlTexts() {
  static const std::vector<std::string> kTexts = [] {
    std::vector<std::string> texts{
        "BEGIN",
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
        "SELECT id FROM result WHERE type = ?1 AND name = ?2 AND revision = ?3 AND organization = ?4 AND space = ?5",
        // A name its organization and space hold already gives no row; any other conflict (a
        // physical id drawn twice) still fails.
        "INSERT INTO result (type, name, revision, policy, physical_id, owner, organization, space, created, "
        "modified) VALUES (?1, ?2, ?3, ?4, upper(hex(randomblob(16))), ?5, ?6, ?7, ?8, ?9) "
        "ON CONFLICT (organization, space, type, name, revision) DO NOTHING RETURNING id, physical_id",
        "INSERT INTO connection (result_id, relation, to_id) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING",
        // Connects the visible result in one statement; no change: not found, or connected already.
        "INSERT INTO connection (result_id, relation, to_id) SELECT id, ?6, ?7 FROM result "
        "WHERE type = ?1 AND name = ?2 AND revision = ?3 AND organization = ?4 AND space = ?5 ON CONFLICT DO NOTHING",
        "SELECT count(*) FROM connection WHERE result_id = ?1",
        "DELETE FROM result WHERE id = ?1",
    };
    for (std::size_t rows = 1; rows <= kAttributeRowsPerInsert; ++rows) texts.push_back(InsertAttributes(rows));
    for (std::size_t column = 0; texts.size() < KeptSqlCount; ++column) {
      texts.push_back(AttachedQuery(static_cast<MOXAuthoringStore::Field::Column>(column)));
    }
    return texts;
  }();
  return kTexts;
}

bool IsBusy(int iCode) {
  const int primary = iCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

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

// Commits when Commit() is called, rolls back otherwise (an exception on the way out).
class MOXAuthoringStore::Transaction {
 public:
  Transaction(MOXAuthoringStore& iStore, std::size_t iBegin) : mStore(iStore) { mStore.Kept(iBegin).Run(); }
  ~Transaction() {
    if (mDone) return;
    // Never throws: a failed step (no transaction left to end) changes nothing.
    try {
      mStore.Kept(KeptSql::Rollback).Step();
    } catch (const MOXAuthoringSqlError&) {
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    mStore.Kept(KeptSql::Commit).Run();
    mDone = true;
  }

 private:
  MOXAuthoringStore& mStore;
  bool mDone = false;
};

MOXAuthoringStore::MOXAuthoringStore(const std::string& iPath, MOXAuthoringDurability iDurability)
    : mKept(KeptSqlCount, nullptr) {
  // Memory statistics take a global mutex on every allocation of SQLite, and nothing here reads
  // them. Possible only before SQLite's first use in the process; later it changes nothing.
  static std::once_flag noStatistics;
  std::call_once(noStatistics, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  if (iPath != ":memory:") {
    const auto folder = std::filesystem::path(iPath).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
  }
  if (sqlite3_open_v2(iPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
    sqlite3_close(mDb);
    throw std::runtime_error("cannot open " + iPath + ": " + message);
  }
  try {
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
    RetryWhileBusy([this] { Execute("PRAGMA journal_mode=WAL"); });
    // FULL: every answered write is on disk before the answer leaves. NORMAL: WAL commits are
    // synced at checkpoints only, so an OS crash or a power loss may take the last commits back.
    Execute(iDurability == MOXAuthoringDurability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    RetryWhileBusy([this] { PrepareSchema(); });
    Execute("PRAGMA foreign_keys=ON");
  } catch (...) {
    Close();
    throw;
  }
}

MOXAuthoringStore::~MOXAuthoringStore() { Close(); }

void MOXAuthoringStore::Close() {
  // A connection closes only once no statement of it is left.
  for (sqlite3_stmt*& statement : mKept) sqlite3_finalize(std::exchange(statement, nullptr));
  sqlite3_close(mDb);
}

MOXAuthoringStatement MOXAuthoringStore::Kept(std::size_t iWhich) {
  return MOXAuthoringStatement(mDb, mKept.at(iWhich), KeptSqlTexts()[iWhich].c_str());
}

void MOXAuthoringStore::Execute(const char* iSql) {
  char* error = nullptr;
  if (sqlite3_exec(mDb, iSql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(mDb);
    sqlite3_free(error);
    throw MOXAuthoringSqlError(sqlite3_extended_errcode(mDb), message);
  }
}

void MOXAuthoringStore::PrepareSchema() {
  // A database that cannot be written is served as it is: nothing could be stored in it anyway.
  if (sqlite3_db_readonly(mDb, "main") == 1) return;
  // Off outside any transaction only; the migration drops a table that others point at.
  Execute("PRAGMA foreign_keys=OFF");
  // One writer at a time decides, so that processes opening a new database together do not
  // each make the tables.
  Transaction transaction(*this, KeptSql::BeginImmediate);
  MOXAuthoringStatement version(mDb, "PRAGMA user_version");
  const std::int64_t found = version.Step() ? version.Integer(0) : 0;
  version.Run();
  MOXAuthoringStatement tables(mDb, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'result'");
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
    MOXAuthoringStatement dangling(mDb, "PRAGMA foreign_key_check");
    if (dangling.Step()) throw std::runtime_error("the database holds attributes or connections of no result");
  }
  Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  transaction.Commit();
}

std::int64_t MOXAuthoringStore::FindVisible(const MOXAuthoringResultRecord& iKey) {
  MOXAuthoringStatement find = Kept(KeptSql::FindVisible);
  find.Bind(1, iKey.type).Bind(2, iKey.name).Bind(3, iKey.revision).Bind(4, iKey.organization).Bind(5, iKey.space);
  return find.Step() ? find.Integer(0) : 0;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Create(MOXAuthoringResultRecord& ioResult) {
  std::lock_guard lock(mMutex);
  Transaction transaction(*this, KeptSql::BeginImmediate);
  MOXAuthoringStatement insert = Kept(KeptSql::InsertResult);
  insert.Bind(1, ioResult.type).Bind(2, ioResult.name).Bind(3, ioResult.revision).Bind(4, ioResult.policy);
  insert.Bind(5, ioResult.owner).Bind(6, ioResult.organization).Bind(7, ioResult.space);
  insert.Bind(8, ioResult.created).Bind(9, ioResult.modified);
  if (!insert.Step()) return Outcome::Exists;
  const std::int64_t id = insert.Integer(0);
  ioResult.physicalId = insert.Text(1);
  insert.Run();

  const auto& attributes = ioResult.attributes;
  for (std::size_t first = 0; first < attributes.size(); first += kAttributeRowsPerInsert) {
    const std::size_t rows = std::min(kAttributeRowsPerInsert, attributes.size() - first);
    MOXAuthoringStatement insertRows = Kept(KeptSql::FirstInsertAttributes + rows - 1);
    insertRows.Bind(1, id);
    for (std::size_t row = 0; row < rows; ++row) {
      const int parameter = static_cast<int>(2 + 3 * row);
      const auto& [name, value] = attributes[first + row];
      insertRows.Bind(parameter, static_cast<std::int64_t>(first + row + 1)).Bind(parameter + 1, name).Bind(parameter + 2, value);
    }
    insertRows.Run();
  }
  transaction.Commit();
  return Outcome::Done;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Connect(const MOXAuthoringResultRecord& iKey,
                                                      const std::string& iRelation, const std::string& iToId) {
  std::lock_guard lock(mMutex);
  {
    // One statement, its own transaction: the usual case, a new connection.
    MOXAuthoringStatement connect = Kept(KeptSql::ConnectVisible);
    connect.Bind(1, iKey.type).Bind(2, iKey.name).Bind(3, iKey.revision).Bind(4, iKey.organization).Bind(5, iKey.space);
    connect.Bind(6, iRelation).Bind(7, iToId).Run();
    if (sqlite3_changes(mDb) > 0) return Outcome::Done;
  }
  // Nothing changed: found and read in one transaction, whether the result is missing or the
  // connection is there already (another process may have changed either meanwhile).
  Transaction transaction(*this, KeptSql::BeginImmediate);
  const std::int64_t id = FindVisible(iKey);
  if (id == 0) return Outcome::NotFound;
  MOXAuthoringStatement insert = Kept(KeptSql::InsertConnection);
  insert.Bind(1, id).Bind(2, iRelation).Bind(3, iToId).Run();
  const bool added = sqlite3_changes(mDb) > 0;
  transaction.Commit();
  return added ? Outcome::Done : Outcome::Unchanged;
}

MOXAuthoringStore::Outcome MOXAuthoringStore::Delete(const MOXAuthoringResultRecord& iKey,
                                                     std::int64_t& oConnections) {
  std::lock_guard lock(mMutex);
  Transaction transaction(*this, KeptSql::BeginImmediate);
  const std::int64_t id = FindVisible(iKey);
  if (id == 0) return Outcome::NotFound;
  MOXAuthoringStatement count = Kept(KeptSql::CountConnections);
  count.Bind(1, id);
  oConnections = count.Step() ? count.Integer(0) : 0;
  MOXAuthoringStatement remove = Kept(KeptSql::DeleteResult);
  remove.Bind(1, id).Run();
  transaction.Commit();
  return Outcome::Done;
}

namespace {
// One query per field, the column named from this fixed list only.
std::string AttachedQuery(MOXAuthoringStore::Field::Column iColumn) {
  using Column = MOXAuthoringStore::Field::Column;
  const char* value = "";
  switch (iColumn) {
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
  std::lock_guard lock(mMutex);
  Transaction transaction(*this, KeptSql::Begin);
  for (std::size_t i = 0; i < iFields.size(); ++i) {
    MOXAuthoringStatement rows = Kept(KeptSql::FirstAttached + static_cast<std::size_t>(iFields[i].column));
    rows.Bind(1, iToId).Bind(2, iRelation).Bind(3, iKey.organization).Bind(4, iKey.space);
    if (iFields[i].column == Field::Column::Attribute) rows.Bind(5, iFields[i].attribute);
    const bool number = iFields[i].column == Field::Column::Modified;
    while (rows.Step()) {
      if (!iVisit(i, number ? std::string_view() : rows.TextView(0), number ? rows.Integer(0) : 0)) return;
    }
  }
  transaction.Commit();
}
