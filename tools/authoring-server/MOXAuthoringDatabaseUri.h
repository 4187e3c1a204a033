#pragma once
// The --database value as a PostgreSQL connection URI ("postgresql://" or "postgres://", libpq's own
// syntax, passed to libpq unchanged). Its password is a secret: whatever the server shows of a URI,
// or of a message that may quote one, goes through Shown or Scrubbed first.
#include <optional>
#include <string>
#include <string_view>

namespace MOXAuthoringDatabaseUri {
// True for a PostgreSQL URI; anything else names an SQLite file (or ":memory:").
bool IsPostgres(std::string_view iDatabase);
// What is wrong with a PostgreSQL URI, in one line without its password; nothing when libpq reads it.
std::optional<std::string> Problem(const std::string& iUri);
// The URI as it may be shown: a password in it (user:password@, or password=) reads "****".
std::string Shown(std::string_view iUri);
// iMessage with every password of iUri in it replaced by "****", on one line.
std::string Scrubbed(std::string_view iMessage, std::string_view iUri);
}  // namespace MOXAuthoringDatabaseUri
