#include "MOXAuthoringSqliteBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "MOXAuthoringStatement.h"
#include "MOXAuthoringStoreError.h"

namespace {
namespace Schema = MOXAuthoringSchema;
constexpr auto kDialect = Schema::Dialect::Sqlite;

// How long a request waits for other processes that write the same database.
constexpr int kBusyTimeoutMs = 5000;
// While opening, SQLite waits this long at most before the open loop looks at the time again.
constexpr int kOpeningBusyTimeoutMs = 50;
// Opening says that it waits once it has waited this long.
constexpr std::chrono::milliseconds kQuietWait{2000};

bool IsBusy(int iCode) {
  const int primary = iCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs the steps of opening again while another connection holds the database, until a deadline.
// Some of what opening does fails at once when it is busy, without waiting in the busy handler: the
// switch to WAL, and a transaction that would otherwise deadlock with another process's.
class OpenWait {
 public:
  OpenWait(std::string iPath, std::chrono::milliseconds iLockWait, const std::function<void(const std::string&)>& iNotice)
      : mPath(std::move(iPath)), mLockWait(iLockWait), mNotice(iNotice),
        mStart(std::chrono::steady_clock::now()) {}

  template <typename Step>
  void Run(Step iStep) {
    for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, std::chrono::milliseconds{50})) {
      try {
        iStep();
        return;
      } catch (const MOXAuthoringSqlError& e) {
        if (!IsBusy(e.Code())) throw;
      } catch (const MOXAuthoringStoreError& e) {
        if (e.GetKind() != MOXAuthoringStoreError::Kind::Conflict) throw;
      }
      const auto waited = std::chrono::steady_clock::now() - mStart;
      if (waited >= mLockWait) {
        throw std::runtime_error("gave up after " + Seconds(mLockWait) + " s: another process holds the database " +
                                 mPath + " locked (see --lock-wait)");
      }
      if (waited >= kQuietWait && !mTold) {
        mTold = true;
        if (mNotice) {
          mNotice("waiting for the database " + mPath + ": another process holds it locked (for up to " +
                  Seconds(mLockWait) + " s)");
        }
      }
      std::this_thread::sleep_for(pause);
    }
  }

 private:
  static std::string Seconds(std::chrono::milliseconds iWait) {
    const auto tenths = iWait.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
  }
  std::string mPath;
  std::chrono::milliseconds mLockWait;
  const std::function<void(const std::string&)>& mNotice;
  std::chrono::steady_clock::time_point mStart;
  bool mTold = false;
};

// Values bound to a statement; texts are not copied (they outlive the statement's run).
void BindAll(MOXAuthoringStatement& ioStatement, std::span<const MOXAuthoringValue> iValues) {
  int index = 1;
  for (const MOXAuthoringValue& value : iValues) {
    std::visit([&](const auto& iValue) { ioStatement.Bind(index, iValue); }, value);
    ++index;
  }
}

class StatementRow final : public MOXAuthoringRow {
 public:
  explicit StatementRow(const MOXAuthoringStatement& iStatement) : mStatement(iStatement) {}
  std::string_view Text(int iColumn) const override { return mStatement.TextView(iColumn); }
  std::int64_t Integer(int iColumn) const override { return mStatement.Integer(iColumn); }

 private:
  const MOXAuthoringStatement& mStatement;
};
}  // namespace

MOXAuthoringSqliteBackend::MOXAuthoringSqliteBackend(const std::string& iPath, MOXAuthoringDurability iDurability,
                                                     std::chrono::milliseconds iLockWait,
                                                     const std::function<void(const std::string&)>& iNotice)
    : mKept(Schema::KeptCount, nullptr) {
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
    OpenWait wait(iPath, iLockWait, iNotice);
    sqlite3_busy_timeout(mDb, kOpeningBusyTimeoutMs);
    wait.Run([this] { Execute("PRAGMA journal_mode=WAL"); });
    // FULL: every answered write is on disk before the answer leaves. NORMAL: WAL commits are
    // synced at checkpoints only, so an OS crash or a power loss may take the last commits back.
    wait.Run([&] {
      Execute(iDurability == MOXAuthoringDurability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    });
    wait.Run([this] { PrepareSchema(); });
    Execute("PRAGMA foreign_keys=ON");
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
  } catch (...) {
    Close();
    throw;
  }
}

MOXAuthoringSqliteBackend::MOXAuthoringSqliteBackend(const std::string& iPath, ReadOnly)
    : mKept(Schema::KeptCount, nullptr) {
  if (sqlite3_open_v2(iPath.c_str(), &mDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
    sqlite3_close(mDb);
    throw std::runtime_error("cannot open " + iPath + ": " + message);
  }
  try {
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
    MOXAuthoringStatement version(mDb, "PRAGMA user_version");
    const std::int64_t found = version.Step() ? version.Integer(0) : 0;
    version.Run();
    if (found > Schema::kVersion) throw std::runtime_error(Schema::NewerVersionMessage(found));
    MOXAuthoringStatement tables(mDb, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'result'");
    if (!tables.Step() || tables.Integer(0) == 0) throw std::runtime_error(iPath + " holds no results of this server");
  } catch (const MOXAuthoringSqlError& e) {
    Close();
    throw std::runtime_error("cannot read " + iPath + ": " + e.what());
  } catch (...) {
    Close();
    throw;
  }
}

MOXAuthoringSqliteBackend::~MOXAuthoringSqliteBackend() { Close(); }

void MOXAuthoringSqliteBackend::Close() {
  // A connection closes only once no statement of it is left.
  for (sqlite3_stmt*& statement : mKept) sqlite3_finalize(std::exchange(statement, nullptr));
  sqlite3_close(mDb);
  mDb = nullptr;
}

void MOXAuthoringSqliteBackend::Execute(const char* iSql) {
  char* error = nullptr;
  if (sqlite3_exec(mDb, iSql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(mDb);
    sqlite3_free(error);
    throw MOXAuthoringSqlError(sqlite3_extended_errcode(mDb), message);
  }
}

std::int64_t MOXAuthoringSqliteBackend::Run(std::size_t iWhich, std::span<const MOXAuthoringValue> iValues,
                                            const MOXAuthoringRowVisit& iVisit) {
  try {
    MOXAuthoringStatement statement(mDb, mKept.at(iWhich), Schema::KeptText(kDialect, iWhich).c_str());
    BindAll(statement, iValues);
    const StatementRow row(statement);
    while (statement.Step()) {
      if (iVisit && !iVisit(row)) return 0;
    }
    return sqlite3_changes64(mDb);
  } catch (const MOXAuthoringSqlError& e) {
    // Another process kept the database past the busy timeout: the request may ask again.
    if (IsBusy(e.Code())) throw MOXAuthoringStoreError(MOXAuthoringStoreError::Kind::Conflict, e.what());
    throw;
  }
}

void MOXAuthoringSqliteBackend::Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork) {
  std::lock_guard lock(mMutex);
  Run(iWrite ? Schema::BeginWrite : Schema::BeginRead, {}, {});
  try {
    iWork(*this);
    Run(Schema::Commit, {}, {});
  } catch (...) {
    // A failed rollback (no transaction left to end) changes nothing.
    try {
      Run(Schema::Rollback, {}, {});
    } catch (const std::exception&) {
    }
    throw;
  }
}

void MOXAuthoringSqliteBackend::PrepareSchema() {
  // A database that cannot be written is served as it is: nothing could be stored in it anyway.
  if (sqlite3_db_readonly(mDb, "main") == 1) return;
  // Off outside any transaction only; the migration drops a table that others point at.
  Execute("PRAGMA foreign_keys=OFF");
  // One writer at a time decides, so that processes opening a new database together do not
  // each make the tables.
  Transact(true, [this](MOXAuthoringConnection&) {
    MOXAuthoringStatement version(mDb, "PRAGMA user_version");
    const std::int64_t found = version.Step() ? version.Integer(0) : 0;
    version.Run();
    MOXAuthoringStatement tables(mDb, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'result'");
    const bool hasResults = tables.Step() && tables.Integer(0) > 0;
    tables.Run();
    if (found == Schema::kVersion) return;
    if (found > Schema::kVersion) throw std::runtime_error(Schema::NewerVersionMessage(found));
    if (!hasResults) {
      Execute(Schema::CreateTables(kDialect).c_str());
    } else {
      Execute(Schema::CreateResultTableVersion0Successor().c_str());
      Execute(Schema::kSqliteCopyVersion0);
      MOXAuthoringStatement dangling(mDb, "PRAGMA foreign_key_check");
      if (dangling.Step()) throw std::runtime_error("the database holds attributes or connections of no result");
    }
    Execute(("PRAGMA user_version = " + std::to_string(Schema::kVersion)).c_str());
  });
}
