#pragma once
// An authoring server for a test: on a free loopback port, over a scratch database of its own that
// goes away with it. The clock runs as usual until a test pins it.
#include <atomic>
#include <cstdint>
#include <climits>
#include <memory>
#include <string>

#include "MOXAuthoringServerOptions.h"
#include "MOXTestScratch.h"

class MOXAuthoringServer;

class MOXAuthoringServerFixture {
 public:
  // iOptions.port is replaced, and iOptions.database unless it is a PostgreSQL URI (a database the
  // test made, which it removes); the rest is used as given.
  explicit MOXAuthoringServerFixture(MOXAuthoringServerOptions iOptions = {});
  ~MOXAuthoringServerFixture();
  MOXAuthoringServerFixture(const MOXAuthoringServerFixture&) = delete;
  MOXAuthoringServerFixture& operator=(const MOXAuthoringServerFixture&) = delete;

  // False (and a failed assertion) when the server did not start.
  bool IsRunning() const { return _server != nullptr; }
  // "http://127.0.0.1:PORT": the value for the host argument "Url".
  std::string Url() const;
  // Url() followed by the service path.
  std::string ServiceUrl() const;
  int Port() const;
  const std::string& DatabasePath() const { return _databasePath; }

  // Every later write is stamped with this time (seconds since the epoch, UTC).
  void PinClock(std::int64_t iSecondsSinceEpoch);
  // Stops and starts again on the same database, as after a restart of the program.
  void Restart();

 private:
  void Start();

  MOXAuthoringServerOptions _options;
  MOXTestScratch _folder;
  std::string _databasePath;
  std::shared_ptr<std::atomic<std::int64_t>> _pinned;  // kNotPinned until PinClock
  static constexpr std::int64_t kNotPinned = INT64_MIN;
  std::unique_ptr<MOXAuthoringServer> _server;
};
