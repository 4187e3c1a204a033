#pragma once
// The server's SQLite database: result objects, their attributes and their connections.
// One connection serves every request, one transaction per request, under a lock; SQLite would
// serialise the writers anyway, and ":memory:" exists only on a single connection.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "MOXAuthoringResultRecord.h"

struct sqlite3;

class MOXAuthoringStore {
 public:
  enum class Outcome { Done, Unchanged, NotFound, Exists };

  // Opens or creates the database (and a file's folder); throws std::runtime_error when it cannot.
  explicit MOXAuthoringStore(const std::string& iPath);
  ~MOXAuthoringStore();
  MOXAuthoringStore(const MOXAuthoringStore&) = delete;
  MOXAuthoringStore& operator=(const MOXAuthoringStore&) = delete;

  // Stores a new result; fills its physical id. Exists when type, name and revision are taken.
  Outcome Create(MOXAuthoringResultRecord& ioResult);
  // The results below are found by type, name and revision, and only from the organization and
  // space that created them: any other sees NotFound.
  Outcome Connect(const MOXAuthoringResultRecord& iKey, const std::string& iRelation, const std::string& iToId);
  Outcome Delete(const MOXAuthoringResultRecord& iKey, std::int64_t& oConnections);
  // The results connected to an object through a relation, in the order they were connected,
  // as far as the organization and space of iKey may see them.
  std::vector<MOXAuthoringResultRecord> Attached(const MOXAuthoringResultRecord& iKey, const std::string& iRelation,
                                                 const std::string& iToId);

 private:
  void Execute(const char* iSql);
  std::int64_t FindVisible(const MOXAuthoringResultRecord& iKey);

  sqlite3* _db = nullptr;
  std::mutex _mutex;
};
