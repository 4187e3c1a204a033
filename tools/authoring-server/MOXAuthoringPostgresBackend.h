#pragma once
// The store on PostgreSQL through libpq: a few connections shared by the threads that handle
// requests, each taken for one transaction at a time; a connection that broke is dropped and a new
// one is opened for the next request. Every kept statement is prepared on a connection at its first
// use there.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MOXAuthoringBackend.h"

class MOXAuthoringPostgresBackend final : public MOXAuthoringBackend {
 public:
  // Connects to iUri (libpq's syntax, passed to libpq as it is) and brings the schema up to date,
  // waiting up to iLockWait for another instance that does the same. Throws std::runtime_error
  // with one line without the URI's password when it cannot. iNotice hears when the database
  // goes away and comes back.
  MOXAuthoringPostgresBackend(std::string iUri, std::size_t iConnections, std::chrono::milliseconds iLockWait,
                              std::function<void(const std::string&)> iNotice);
  ~MOXAuthoringPostgresBackend() override;

  void Transact(bool iWrite, const std::function<void(MOXAuthoringConnection&)>& iWork) override;

  class Connection;

 private:
  std::unique_ptr<Connection> Take();
  void Give(std::unique_ptr<Connection> iConnection);
  void Migrate(Connection& ioConnection, std::chrono::milliseconds iLockWait);
  void Tell(bool iReachable, const std::string& iWhy);

  std::string mUri;
  std::size_t mMaxOpen;
  std::function<void(const std::string&)> mNotice;
  std::mutex mMutex;
  std::condition_variable mFreed;
  std::vector<std::unique_ptr<Connection>> mIdle;  // guarded by mMutex
  std::size_t mOpen = 0;                           // idle and taken; guarded by mMutex
  std::atomic<bool> mReachable{true};
};
