#pragma once
// The store on SQLite: one connection serves every request, one transaction at a time, under a lock;
// SQLite would serialise the writers anyway, and ":memory:" exists only on a single connection.
// What a request runs is prepared once, on first use, and kept for the next requests.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "MOXAuthoringBackend.h"
#include "MOXAuthoringDurability.h"

struct sqlite3;
struct sqlite3_stmt;

class MOXAuthoringSqliteBackend final : public MOXAuthoringBackend, private MOXAuthoringConnection {
 public:
  // Opens or creates the file (and its folder) and brings its schema up to date. Waits up to
  // iLockWait for other processes that hold it, telling iNotice once when it has to wait; throws
  // std::runtime_error when it cannot.
  MOXAuthoringSqliteBackend(const std::string& iPath, MOXAuthoringDurability iDurability,
                            std::chrono::milliseconds iLockWait, const std::function<void(const std::string&)>& iNotice);
  // Opens an existing file only to read it, as it is (of this schema version or an older one whose
  // tables have the same columns); changes nothing in it.
  struct ReadOnly {};
  MOXAuthoringSqliteBackend(const std::string& iPath, ReadOnly);
  ~MOXAuthoringSqliteBackend() override;

  void Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork) override;

 private:
  std::int64_t Run(std::size_t iWhich, std::span<const MOXAuthoringValue> iValues,
                   const MOXAuthoringRowVisit& iVisit) override;
  void Close();
  void Execute(const char* iSql);
  // Makes the tables of a new database, or migrates an older one, keeping every row.
  void PrepareSchema();

  sqlite3* mDb = nullptr;
  std::vector<sqlite3_stmt*> mKept;  // by kept statement; null until first used
  std::mutex mMutex;
};
