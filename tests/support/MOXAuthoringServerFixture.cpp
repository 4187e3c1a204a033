/*
 * Runs an authoring server inside the test process, with a database, port and clock suited to a
 * test. The constructor completes the options once, and Start builds a server from them, both the
 * first time and after Restart. Failures are reported as test failures and leave _server null.
 */
#if MOX_HAVE_AUTHORING_SERVER
#include "MOXAuthoringServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringServer.h"

namespace {
// Where scratch databases go: TMPDIR when set, else memory-backed /dev/shm when there is one (every
// committed write syncs, and on a disk a test of many writes spends seconds on that), else the
// temporary folder.
std::filesystem::path ScratchRoot() {
  std::error_code error;
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error) &&
      access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}
}  // namespace

MOXAuthoringServerFixture::MOXAuthoringServerFixture(MOXAuthoringServerOptions iOptions)
    : _options(std::move(iOptions)), _pinned(std::make_shared<std::atomic<std::int64_t>>(kNotPinned)) {
  _folder = MOXTestScratch("moxdq-authoring", ScratchRoot());
  if (_folder.Path().empty()) {
    ADD_FAILURE() << "cannot make a scratch folder";
    return;
  }
  _databasePath = (_folder.Path() / "authoring.sqlite").string();
  // A PostgreSQL URI is kept as the database; anything else gives way to the file in the scratch
  // folder.
  if (MOXAuthoringDatabaseUri::IsPostgres(_options.database)) {
    _databasePath = _options.database;
  } else {
    _options.database = _databasePath;
  }
  _options.port = 0;
  if (_options.owner.empty()) _options.owner = "tester";
  auto userClock = _options.clock;
  // The lambda holds its own share of the pinned value, not a pointer to the fixture. A pin wins
  // over the caller's clock, which wins over system time, and it outlasts Restart because the
  // options are reused.
  _options.clock = [pinned = _pinned, userClock]() -> std::int64_t {
    if (const std::int64_t value = pinned->load(); value != kNotPinned) return value;
    if (userClock) return userClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  Start();
}

MOXAuthoringServerFixture::~MOXAuthoringServerFixture() {
  _server.reset();
}

void MOXAuthoringServerFixture::Start() {
  auto server = std::make_unique<MOXAuthoringServer>(_options);
  std::string error;
  if (!server->Start(error)) {
    ADD_FAILURE() << "the authoring server did not start: " << error;
    return;
  }
  _server = std::move(server);
}

std::string MOXAuthoringServerFixture::Url() const { return _server ? _server->Url() : std::string(); }

std::string MOXAuthoringServerFixture::ServiceUrl() const { return Url() + "/kpi/designquality/authoring"; }

int MOXAuthoringServerFixture::Port() const { return _server ? _server->Port() : 0; }

void MOXAuthoringServerFixture::PinClock(std::int64_t iSecondsSinceEpoch) { _pinned->store(iSecondsSinceEpoch); }

void MOXAuthoringServerFixture::Restart() {
  // The old server goes before the new one opens the same database. Port 0 is asked for again, so
  // a URL read earlier may no longer hold.
  _server.reset();
  if (!_folder.Path().empty()) Start();
}
#endif
