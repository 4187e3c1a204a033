#pragma once
// What every database backend of the server agrees on: the tables, the version they are at, and the
// statements that requests run, written once. A statement numbers its values ?1, ?2, ...; words in
// braces ({key}, {begin_write}, ...) stand for what differs between the two SQL dialects, and
// Render puts in each dialect's own words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace MOXAuthoringSchema {
enum class Dialect { Sqlite, Postgres };

// The version of the tables below. SQLite keeps it as PRAGMA user_version; PostgreSQL in the
// one-row table kVersionTable.
constexpr std::int64_t kVersion = 1;
constexpr const char* kVersionTable = "mox_schema_version";
// PostgreSQL: the advisory lock that instances starting at once take to make or migrate the tables.
constexpr std::int64_t kMigrationLock = 0x6d6f78647173;  // "moxdqs"

// A create stores its attributes this many rows per statement at most.
constexpr std::size_t kAttributeRowsPerInsert = 8;

// The statements that requests run, by index. The attribute inserts come one per row count (1 to
// kAttributeRowsPerInsert), then the attached-results queries, one per column of AttachedColumn.
enum class AttachedColumn { Name, Revision, PhysicalId, Modified, Owner, Attribute };
enum Kept : std::size_t {
  BeginRead,
  BeginWrite,
  Commit,
  Rollback,
  Ping,
  FindVisible,
  InsertResult,
  InsertConnection,
  ConnectVisible,
  CountConnections,
  DeleteResult,
  // The copy from one database into another: every row in a fixed order, and inserts that keep ids.
  LockForCopy,
  CountResults,
  CountAttributes,
  CountAllConnections,
  ReadResults,
  ReadAttributes,
  ReadConnections,
  CopyResult,
  CopyAttribute,
  CopyConnection,
  FollowCopiedIds,
  FirstInsertAttributes,
  FirstAttached = FirstInsertAttributes + kAttributeRowsPerInsert,
  KeptCount = FirstAttached + static_cast<std::size_t>(AttachedColumn::Attribute) + 1
};

// The text of a kept statement in iDialect.
const std::string& KeptText(Dialect iDialect, std::size_t iWhich);

// The tables of a new database at kVersion.
std::string CreateTables(Dialect iDialect);
// SQLite from user_version 0, whose names were unique across all organizations: a result table
// with the narrower key, made as result_new, into which CopyVersion0 moves every row.
std::string CreateResultTableVersion0Successor();
extern const char* const kSqliteCopyVersion0;

// The line that refuses a database of a newer release.
std::string NewerVersionMessage(std::int64_t iFound);

// iSql in iDialect: the words in braces replaced, and for PostgreSQL ?N written $N.
std::string Render(Dialect iDialect, std::string_view iSql);
}  // namespace MOXAuthoringSchema
