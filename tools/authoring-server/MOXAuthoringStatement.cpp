/*
 * Carries one SQLite statement through prepare, bind, step and column reads, and throws
 * MOXAuthoringSqlError when a prepare, bind or step fails. Values go in before the first Step, and
 * columns may be read only while the last Step returned true. A statement made from SQL alone is
 * finalized at its end; one made on a kept slot is only reset, so the slot stays ready for its
 * next user.
 */
#include "MOXAuthoringStatement.h"

#include <sqlite3.h>

#include <stdexcept>

MOXAuthoringSqlError::MOXAuthoringSqlError(sqlite3* iDb)
    : std::runtime_error(sqlite3_errmsg(iDb)), mCode(sqlite3_extended_errcode(iDb)) {}

MOXAuthoringStatement::MOXAuthoringStatement(sqlite3* iDb, const char* iSql) : mDb(iDb) {
  if (sqlite3_prepare_v2(iDb, iSql, -1, &mStmt, nullptr) != SQLITE_OK) {
    throw MOXAuthoringSqlError(iDb);
  }
}

// iSql counts only while the slot is null, so a slot must stay with one SQL text. A failed prepare
// leaves it null.
MOXAuthoringStatement::MOXAuthoringStatement(sqlite3* iDb, sqlite3_stmt*& ioKept, const char* iSql)
    : mDb(iDb), mKept(true) {
  // Persistent: SQLite keeps such a statement out of its short-lived lookaside memory.
  if (!ioKept && sqlite3_prepare_v3(iDb, iSql, -1, SQLITE_PREPARE_PERSISTENT, &ioKept, nullptr) != SQLITE_OK) {
    throw MOXAuthoringSqlError(iDb);
  }
  mStmt = ioKept;
}

MOXAuthoringStatement::~MOXAuthoringStatement() {
  if (!mKept) {
    sqlite3_finalize(mStmt);
    return;
  }
  // Ends any read it had under way and lets go of its values before its next use.
  sqlite3_reset(mStmt);
  sqlite3_clear_bindings(mStmt);
}

MOXAuthoringStatement& MOXAuthoringStatement::Bind(int iIndex, std::string_view iText) {
  // Not copied: the text outlives the statement's run (see the header).
  if (sqlite3_bind_text64(mStmt, iIndex, iText.data(), iText.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
    throw MOXAuthoringSqlError(mDb);
  }
  return *this;
}

MOXAuthoringStatement& MOXAuthoringStatement::Bind(int iIndex, std::int64_t iValue) {
  if (sqlite3_bind_int64(mStmt, iIndex, iValue) != SQLITE_OK) throw MOXAuthoringSqlError(mDb);
  return *this;
}

MOXAuthoringStatement& MOXAuthoringStatement::Reset() {
  // Its result code is ignored: it repeats the error of the last step, which Step has thrown
  // already.
  sqlite3_reset(mStmt);
  sqlite3_clear_bindings(mStmt);
  return *this;
}

bool MOXAuthoringStatement::Step() {
  const int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw MOXAuthoringSqlError(mDb);
}

void MOXAuthoringStatement::Run() {
  while (Step()) {
  }
}

std::string MOXAuthoringStatement::Text(int iColumn) const { return std::string(TextView(iColumn)); }

std::string_view MOXAuthoringStatement::TextView(int iColumn) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, iColumn));
  if (!text) return {};
  // Asked for after the text, since fetching the text may convert the value and change its length.
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(mStmt, iColumn)));
}

std::int64_t MOXAuthoringStatement::Integer(int iColumn) const { return sqlite3_column_int64(mStmt, iColumn); }
