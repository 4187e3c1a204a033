#pragma once
// The server's database: result objects, their attributes and their connections, in SQLite (a
// file, or ":memory:") or in PostgreSQL (a "postgresql://" or "postgres://" URI). What a request
// does is written here once, for both; each backend runs it as its engine wants (MOXAuthoringBackend).
// Each request is one transaction. One that another transaction was in the way of, or whose
// connection broke before it ended, runs again a few times; then MOXAuthoringStoreError tells why.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MOXAuthoringBackend.h"
#include "MOXAuthoringDurability.h"
#include "MOXAuthoringResultRecord.h"
#include "MOXAuthoringSchema.h"
#include "MOXAuthoringStoreError.h"

class MOXAuthoringStore {
 public:
  enum class Outcome { Done, Unchanged, NotFound, Exists };

  struct Settings {
    std::string database;  // a file path, ":memory:", or a PostgreSQL URI in libpq's syntax
    MOXAuthoringDurability durability = MOXAuthoringDurability::Full;  // SQLite only
    // How long opening waits for a lock that others hold (an SQLite file another process holds,
    // or the migration lock of PostgreSQL) before it gives up.
    std::chrono::milliseconds lockWait{10000};
    std::size_t connections = 8;  // PostgreSQL: connections open at most, shared by the requests
    // Told, once, that opening waits for another process; null: stderr.
    std::function<void(const std::string&)> notice;
  };

  // Opens or creates the database (and a file's folder) and brings its schema up to date; throws
  // std::runtime_error with one line that says why when it cannot (no password in it).
  explicit MOXAuthoringStore(const Settings& iSettings);
  explicit MOXAuthoringStore(const std::string& iPath);
  ~MOXAuthoringStore();
  MOXAuthoringStore(const MOXAuthoringStore&) = delete;
  MOXAuthoringStore& operator=(const MOXAuthoringStore&) = delete;

  // Stores a new result; fills its physical id. Exists when its organization and space hold the
  // type, name and revision already; other organizations and spaces may hold the same.
  Outcome Create(MOXAuthoringResultRecord& ioResult);
  // The results below are found by type, name and revision, and only from the organization and
  // space that created them: any other sees NotFound.
  Outcome Connect(const MOXAuthoringResultRecord& iKey, const std::string& iRelation, const std::string& iToId);
  Outcome Delete(const MOXAuthoringResultRecord& iKey, std::int64_t& oConnections);
  // What is read of each result connected to an object.
  struct Field {
    using Column = MOXAuthoringSchema::AttachedColumn;
    Column column;
    std::string_view attribute;  // Column::Attribute: the attribute's name; a result without it reads ""
  };
  // Called with the index of the field, its text, and (Column::Modified) its number. False stops.
  using Visit = std::function<bool(std::size_t iField, std::string_view iText, std::int64_t iNumber)>;
  // For each field in turn, visits the results connected to iToId through iRelation, in the order
  // they were connected, as far as the organization and space of iKey may see them. One read
  // transaction: every field sees the same results. Texts are valid during the call only.
  void VisitAttached(const MOXAuthoringResultRecord& iKey, const std::string& iRelation, const std::string& iToId,
                     const std::vector<Field>& iFields, const Visit& iVisit);
  // True when a statement reaches the database now.
  bool Reachable();

 private:
  // iWork in one transaction, run again while the backend says it may, a bounded number of times,
  // and never once *iShown became true (what it showed would be shown twice).
  void Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork,
                const bool* iShown = nullptr);

  std::unique_ptr<MOXAuthoringBackend> mBackend;
};
