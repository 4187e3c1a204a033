#include "MOXAuthoringStatement.h"

#include <sqlite3.h>

#include <stdexcept>

MOXAuthoringSqlError::MOXAuthoringSqlError(sqlite3* iDb)
    : std::runtime_error(sqlite3_errmsg(iDb)), _code(sqlite3_extended_errcode(iDb)) {}

MOXAuthoringStatement::MOXAuthoringStatement(sqlite3* iDb, const char* iSql) : _db(iDb) {
  if (sqlite3_prepare_v2(iDb, iSql, -1, &_stmt, nullptr) != SQLITE_OK) {
    throw MOXAuthoringSqlError(iDb);
  }
}

MOXAuthoringStatement::~MOXAuthoringStatement() { sqlite3_finalize(_stmt); }

MOXAuthoringStatement& MOXAuthoringStatement::Bind(int iIndex, std::string_view iText) {
  if (sqlite3_bind_text64(_stmt, iIndex, iText.data(), iText.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    throw MOXAuthoringSqlError(_db);
  }
  return *this;
}

MOXAuthoringStatement& MOXAuthoringStatement::Bind(int iIndex, std::int64_t iValue) {
  if (sqlite3_bind_int64(_stmt, iIndex, iValue) != SQLITE_OK) throw MOXAuthoringSqlError(_db);
  return *this;
}

MOXAuthoringStatement& MOXAuthoringStatement::Reset() {
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
  return *this;
}

bool MOXAuthoringStatement::Step() {
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw MOXAuthoringSqlError(_db);
}

void MOXAuthoringStatement::Run() {
  while (Step()) {
  }
}

std::string MOXAuthoringStatement::Text(int iColumn) const { return std::string(TextView(iColumn)); }

std::string_view MOXAuthoringStatement::TextView(int iColumn) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, iColumn));
  if (!text) return {};
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, iColumn)));
}

std::int64_t MOXAuthoringStatement::Integer(int iColumn) const { return sqlite3_column_int64(_stmt, iColumn); }
