#pragma once
// A private PostgreSQL cluster for tests: initdb into a temporary folder, a server that listens on a
// Unix socket in that folder only (no TCP port is taken from anyone), run as the unprivileged user
// "postgres" when the tests run as root (PostgreSQL refuses root). It goes with this object, and
// with the test process whatever way that ends: the server gets SIGQUIT when the test ends, and a
// later run removes folders whose test process is gone.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MOXTestScratch.h"

class MOXPostgresCluster {
 public:
  struct Settings {
    // Lines appended to postgresql.conf after the cluster's own (later lines win).
    std::vector<std::string> configLines;
    // Lines put before those of pg_hba.conf (the first line that matches a connection decides).
    std::vector<std::string> hbaLines;
    // Made by pg_basebackup -R from this running cluster instead of by initdb: a standby that
    // streams from it. The copied postgresql.conf and pg_hba.conf come first; the lines above, and
    // this cluster's own socket, go after them.
    const MOXPostgresCluster* standbyOf = nullptr;
  };

  // The folder of PostgreSQL's server programs (pg_config --bindir, else the newest
  // /usr/lib/postgresql/*/bin), when initdb and postgres are there.
  static std::optional<std::filesystem::path> Programs();
  // One line that says why no cluster can be made here, for the test output.
  static std::string MissingLine();
  // Runs one of PostgreSQL's programs (iArguments[0] a path, e.g. Programs() / "pg_basebackup") as
  // the account the servers run as, its output appended to iLog; its exit status, or -1 when it had
  // to be killed after iWithin.
  static int RunProgram(const std::vector<std::string>& iArguments, const std::filesystem::path& iLog,
                        std::chrono::milliseconds iWithin);

  // Makes the folder; nothing runs until Start.
  MOXPostgresCluster();
  explicit MOXPostgresCluster(Settings iSettings);
  ~MOXPostgresCluster();  // stops the server at once and removes the folder
  MOXPostgresCluster(const MOXPostgresCluster&) = delete;
  MOXPostgresCluster& operator=(const MOXPostgresCluster&) = delete;

  // Makes the cluster the first time, then starts the server and waits (boundedly) until it takes
  // connections. False, with a reason (and the end of the server's log), when it does not.
  bool Start(std::string& oError);
  // Stops the server: fast (SIGINT: sessions are ended, everything is flushed) or immediate
  // (SIGQUIT: no shutdown checkpoint, as after a crash). Waits for it to end.
  enum class Mode { Fast, Immediate };
  void Stop(Mode iMode = Mode::Fast);
  // kill -9 of the postmaster alone; its backends notice and end by themselves.
  void KillPostmaster();
  // A standby made primary: pg_ctl promote, which waits until it takes writes. False, with pg_ctl's
  // words, when it did not.
  bool Promote(std::string& oError);
  bool Running() const noexcept { return mPostmaster > 0; }
  pid_t PostmasterPid() const noexcept { return mPostmaster; }

  const std::filesystem::path& Folder() const noexcept { return mFolder.Path(); }
  std::filesystem::path DataDirectory() const { return mFolder.Path() / "data"; }
  // Where the server's socket is (the host of a URI for it), and the port that names the socket.
  std::filesystem::path SocketDirectory() const { return mFolder.Path(); }
  int Port() const noexcept { return kPort; }
  // The superuser that tests connect as (no password: trust over the socket).
  static constexpr const char* kUser = "mox";
  static constexpr const char* kPasswordGroup = "mox_password_login";

  // postgresql:///DB?host=SOCKETDIR&port=PORT&user=mox
  std::string Uri(const std::string& iDatabase) const;
  // A new empty database (UTF-8, locale C) with a name unique in this cluster that starts with
  // iPrefix; its URI. Empty, with a failed assertion, when it cannot be made.
  std::string NewDatabase(const std::string& iPrefix = "t");
  // Runs SQL through libpq (several statements may be given) and returns the first column of the
  // last result's rows, one per line; nothing with oError set when it fails.
  std::optional<std::string> Sql(const std::string& iSql, std::string& oError,
                                 const std::string& iDatabase = "postgres") const;

  // The test process's one cluster, started at its first use (from the test's main thread) and
  // removed at its exit; null (and MissingLine() printed once) when none can run here. Members of
  // the role kPasswordGroup (which a test makes) log in with their password; every other one without.
  static MOXPostgresCluster* Shared();

 private:
  bool Make(std::string& oError);
  std::string LogTail() const;

  static constexpr int kPort = 5432;
  Settings mSettings;
  MOXTestScratch mFolder;
  bool mMade = false;
  pid_t mPostmaster = -1;
  int mDatabases = 0;
};

// In a test body: fails the test, or skips it with the reason printed when MOX_POSTGRES_OPTIONAL=1
// (a machine where the package cannot be installed), when no cluster runs here.
#define MOX_REQUIRE_POSTGRES(cluster)                                                         \
  do {                                                                                        \
    if (!(cluster)) {                                                                         \
      if (MOXPostgresOptional()) GTEST_SKIP() << MOXPostgresCluster::MissingLine();           \
      FAIL() << MOXPostgresCluster::MissingLine();                                            \
    }                                                                                         \
  } while (false)
bool MOXPostgresOptional();
