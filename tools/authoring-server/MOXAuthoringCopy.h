#pragma once
// Moves a team over: every result, attribute and connection of an SQLite database, with its ids and
// dates, into an empty PostgreSQL database, in one transaction. Before it commits, the rows of both
// sides are counted and hashed in the same order; it commits only when they agree, so a failed copy
// leaves the target as empty as it was and can simply be run again.
#include <cstdint>
#include <string>

struct MOXAuthoringCopyReport {
  std::int64_t results = 0;
  std::int64_t attributes = 0;
  std::int64_t connections = 0;
  std::string checksum;  // SHA-256 of every row of both sides, in hex
};

// Throws std::runtime_error with one line (no password in it) when it cannot copy: the source is
// missing or of a newer release, the target cannot be reached or is not empty, the two sides differ.
MOXAuthoringCopyReport MOXAuthoringCopyDatabase(const std::string& iFrom, const std::string& iTo);
