#pragma once
// The server's SQLite database: result objects, their attributes and their connections.
// One connection serves every request, one transaction per request, under a lock; SQLite would
// serialise the writers anyway, and ":memory:" exists only on a single connection. What a request
// runs is prepared once, on first use, and kept for the next requests.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <string>
#include <vector>

#include "MOXAuthoringDurability.h"
#include "MOXAuthoringResultRecord.h"
#include "MOXAuthoringStatement.h"

struct sqlite3;
struct sqlite3_stmt;

class MOXAuthoringStore {
 public:
  enum class Outcome { Done, Unchanged, NotFound, Exists };

  // Opens or creates the database (and a file's folder) and brings its schema up to date; throws
  // std::runtime_error when it cannot. Waits for other processes opening the same file at once.
  explicit MOXAuthoringStore(const std::string& iPath,
                             MOXAuthoringDurability iDurability = MOXAuthoringDurability::Full);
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
    enum class Column { Name, Revision, PhysicalId, Modified, Owner, Attribute };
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

 private:
  class Transaction;

  void Close();
  void Execute(const char* iSql);
  // One of the statements that requests run (an index into the store's table of them), kept prepared.
  MOXAuthoringStatement Kept(std::size_t iWhich);
  // Makes the tables of a new database, or migrates an older one, keeping every row.
  void PrepareSchema();
  std::int64_t FindVisible(const MOXAuthoringResultRecord& iKey);

  sqlite3* mDb = nullptr;
  std::vector<sqlite3_stmt*> mKept;  // by the index that Kept takes; null until first used
  std::mutex mMutex;
};
