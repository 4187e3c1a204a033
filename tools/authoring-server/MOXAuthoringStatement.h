#pragma once
// One prepared SQLite statement: values are always bound, never spliced into the SQL text.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failure of SQLite, with its extended result code.
class MOXAuthoringSqlError : public std::runtime_error {
 public:
  MOXAuthoringSqlError(int iCode, const std::string& iMessage) : std::runtime_error(iMessage), mCode(iCode) {}
  // The last error of iDb.
  explicit MOXAuthoringSqlError(sqlite3* iDb);
  int Code() const noexcept { return mCode; }

 private:
  int mCode;
};

class MOXAuthoringStatement {
 public:
  MOXAuthoringStatement(sqlite3* iDb, const char* iSql);
  // A statement kept prepared in ioKept, which it is prepared into when null: at the end it is
  // reset for its next use instead of finalized. Whoever keeps it finalizes it.
  MOXAuthoringStatement(sqlite3* iDb, sqlite3_stmt*& ioKept, const char* iSql);
  ~MOXAuthoringStatement();
  MOXAuthoringStatement(const MOXAuthoringStatement&) = delete;
  MOXAuthoringStatement& operator=(const MOXAuthoringStatement&) = delete;

  // Parameters are numbered from 1, as in SQLite. A text is bound without a copy: it must stay as it
  // is until the statement is reset or ends.
  MOXAuthoringStatement& Bind(int iIndex, std::string_view iText);
  MOXAuthoringStatement& Bind(int iIndex, std::int64_t iValue);
  // Makes the statement ready to run again with new values.
  MOXAuthoringStatement& Reset();
  // True while a row is available; throws MOXAuthoringSqlError on an error.
  bool Step();
  // Runs a statement that gives no rows.
  void Run();
  std::string Text(int iColumn) const;
  // The text of a column without a copy, valid until the next Step or Reset.
  std::string_view TextView(int iColumn) const;
  std::int64_t Integer(int iColumn) const;

 private:
  sqlite3* mDb;
  sqlite3_stmt* mStmt = nullptr;
  bool mKept = false;
};
