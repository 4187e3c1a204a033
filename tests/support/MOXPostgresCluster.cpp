/*
 * Runs a throwaway PostgreSQL server as a child of the test process and gives tests databases in
 * it. Start builds the data directory once through Make, then spawns the postmaster and polls
 * until it answers. Stop and KillPostmaster end that child, reap it and set mPostmaster back to
 * -1, the value Running goes by. The server and its helper programs start through Spawn, which
 * handles the account, the log and the death signal. Sql and NewDatabase connect over the socket
 * in the cluster's folder, so they need a started server.
 */
#include "MOXPostgresCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "MOXTiedFork.h"

namespace fs = std::filesystem;

namespace {
// The account PostgreSQL runs as when the tests run as root: Debian's package makes it.
constexpr const char* kServiceAccount = "postgres";
// One budget for all of Start's attempts together; Promote gives pg_ctl the same time.
constexpr std::chrono::seconds kReadyWithin{30};
// After this long WaitFor turns to SIGKILL.
constexpr std::chrono::seconds kStopWithin{30};
// Holds the test process's pid: the constructor writes it, RemoveLeftovers reads it to tell a dead
// run's folder from a live one.
constexpr const char* kOwnerFile = "owner-pid";

struct Account {
  uid_t uid;
  gid_t gid;
  std::string name;
};
// The account to run PostgreSQL's programs as: none (this one) unless the tests run as root.
std::optional<Account> RunAs() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* user = getpwnam(kServiceAccount);
  // A missing account looks the same as not being root, so Make and MissingLine check geteuid() as
  // well.
  if (!user) return std::nullopt;
  return Account{user->pw_uid, user->pw_gid, user->pw_name};
}

// What a shell command prints, without trailing newlines and spaces. The exit status is not looked
// at: a program that is missing just gives an empty text.
std::string Output(const std::string& iCommand) {
  std::string text;
  if (FILE* pipe = popen(iCommand.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool HasServer(const fs::path& iFolder) {
  std::error_code error;
  // The error_code overloads turn an unreadable folder into "no server here" instead of an
  // exception.
  return fs::exists(iFolder / "initdb", error) && fs::exists(iFolder / "postgres", error);
}

// Starts iArguments[0] with its output into iLog, as the service account when root; it gets
// iDeathSignal when the test process ends.
pid_t Spawn(const std::vector<std::string>& iArguments, const fs::path& iLog, int iDeathSignal) {
  // The account and argv are prepared before the fork, because neither getpwnam nor a vector's
  // allocation is async-signal-safe in the child.
  const std::optional<Account> account = RunAs();
  std::vector<char*> argv;
  for (const std::string& argument : iArguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return MOXForkTiedToTest(iDeathSignal, [&] {
    // The child: only async-signal-safe calls from here to exec.
    setpgid(0, 0);  // its own process group: a terminal's ^C goes to the tests, not to the server
    // Opened before the change of user, so with the test process's own rights. O_APPEND keeps the
    // output of earlier starts in the same log; O_CLOEXEC drops these two descriptors at exec,
    // while the dup2 copies on 0, 1 and 2 stay open.
    const int log = open(iLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null < 0) _exit(126);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    if (account) {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups.
      if (setgroups(0, nullptr) != 0 || setgid(account->gid) != 0 || setuid(account->uid) != 0) _exit(126);
      if (!MOXTieToTest(iDeathSignal)) _exit(126);  // the change of user disarmed it
    }
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit, unlike exit, runs none of the atexit handlers
    // inherited from the test process, such as the one that deletes the shared cluster.
    _exit(127);
  });
}

// Waits for a child up to iWithin; its exit status, or -1 when it had to be killed.
int WaitFor(pid_t iPid, std::chrono::milliseconds iWithin) {
  const auto deadline = std::chrono::steady_clock::now() + iWithin;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(iPid, &status, WNOHANG);
    // A signal's number is added to 128, as shells do: exit code 3 gives 3, death by SIGKILL (9)
    // gives 137.
    if (done == iPid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // There is no such child to wait for, for instance because it was already reaped.
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(iPid, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait collects the child and leaves no zombie.
      waitpid(iPid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Folders of earlier runs whose test process is gone (it was killed before it could remove them).
void RemoveLeftovers(const fs::path& iRoot) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(iRoot, error)) {
    if (entry.path().filename().string().rfind("moxpg-", 0) != 0) continue;
    std::ifstream owner(entry.path() / kOwnerFile);
    pid_t pid = 0;
    // A folder without a readable pid is kept: another run may have just made it and not written
    // its owner yet.
    if (!(owner >> pid) || pid <= 0) continue;
    // Signal 0 only asks whether the process exists; EPERM means that it does, under another user.
    if (kill(pid, 0) == 0 || errno == EPERM) continue;
    // Its server, if one still runs there, got SIGQUIT with its parent's death.
    fs::remove_all(entry.path(), error);
  }
}

std::string Text(const fs::path& iFile) {
  std::ifstream in(iFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path TemporaryRoot() {
  // As root the server runs as another account, which must reach the folder: /tmp, whatever TMPDIR
  // says (root's own folders are closed to others).
  if (geteuid() == 0) return "/tmp";
  // Short: a socket's path must fit in about 100 bytes.
  const char* tmp = std::getenv("TMPDIR");
  // The server adds "/.s.PGSQL.5432" (14 characters) to the folder's path: a TMPDIR of 59 makes
  // 73, which leaves some 27 for the scratch folder's own name.
  return tmp && *tmp && std::strlen(tmp) < 60 ? fs::path(tmp) : fs::path("/tmp");
}
}  // namespace

bool MOXPostgresOptional() {
  const char* value = std::getenv("MOX_POSTGRES_OPTIONAL");
  return value && std::string(value) == "1";
}

int MOXPostgresCluster::RunProgram(const std::vector<std::string>& iArguments, const fs::path& iLog,
                                   std::chrono::milliseconds iWithin) {
  // A helper program has nothing to shut down in order, so SIGKILL is its death signal. A child
  // that could not be started gives -1 too, like one that ran out of time.
  const pid_t child = Spawn(iArguments, iLog, SIGKILL);
  return child < 0 ? -1 : WaitFor(child, iWithin);
}

std::optional<fs::path> MOXPostgresCluster::Programs() {
  const std::string configured = Output("pg_config --bindir 2>/dev/null");
  if (!configured.empty() && HasServer(configured)) return fs::path(configured);
  // pg_config comes with libpq-dev; the server's programs live in a folder per major version.
  std::vector<fs::path> found;
  // With an error_code a missing /usr/lib/postgresql makes the loop run zero times.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    if (HasServer(entry.path() / "bin")) found.push_back(entry.path() / "bin");
  }
  if (found.empty()) return std::nullopt;
  // Compares the version folders as numbers: as text "9.6" would sort after "16", but atoi gives 9
  // and 16, so 16 ends up last and is taken.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return found.back();
}

std::string MOXPostgresCluster::MissingLine() {
  if (!Programs()) {
    return "PostgreSQL: no server programs (initdb, postgres) in pg_config --bindir or /usr/lib/postgresql/*/bin; "
           "scripts/ensure-deps.sh installs the postgresql package";
  }
  if (geteuid() == 0 && !RunAs()) {
    return std::string("PostgreSQL: the tests run as root and there is no account \"") + kServiceAccount +
           "\" to run the server as (PostgreSQL refuses root)";
  }
  return "PostgreSQL: the test cluster did not start (see the lines above)";
}

MOXPostgresCluster::MOXPostgresCluster() : MOXPostgresCluster(Settings()) {}

MOXPostgresCluster::MOXPostgresCluster(Settings iSettings) : mSettings(std::move(iSettings)) {
  const fs::path root = TemporaryRoot();
  RemoveLeftovers(root);
  mFolder = MOXTestScratch("moxpg", root);
  if (Folder().empty()) return;
  std::ofstream(Folder() / kOwnerFile) << getpid() << "\n";
  // initdb creates the data directory in this folder and the server its socket, both as the
  // service account, which therefore has to own it.
  if (const auto account = RunAs()) {
    if (chown(Folder().c_str(), account->uid, account->gid) != 0) mFolder = MOXTestScratch();
  }
}

MOXPostgresCluster::~MOXPostgresCluster() {
  // The data is thrown away, so no orderly shutdown is needed; but the server must have ended
  // before mFolder, destroyed after this body, goes.
  Stop(Mode::Immediate);
}

bool MOXPostgresCluster::Make(std::string& oError) {
  const auto programs = Programs();
  if (!programs || Folder().empty() || (geteuid() == 0 && !RunAs())) {
    oError = MissingLine();
    return false;
  }
  const fs::path log = Folder() / "initdb.log";
  const MOXPostgresCluster* primary = mSettings.standbyOf;
  // A standby is copied from the primary over its socket, so the primary must be running. "-c
  // fast" asks for the checkpoint at once instead of a slow, spread one.
  const std::vector<std::string> make =
      primary ? std::vector<std::string>{(*programs / "pg_basebackup").string(), "-h",
                                         primary->SocketDirectory().string(), "-p", std::to_string(primary->Port()),
                                         "-U", kUser, "-D", DataDirectory().string(), "-R", "-X", "stream", "-c",
                                         "fast", "--no-sync"}
              : std::vector<std::string>{(*programs / "initdb").string(), "-D", DataDirectory().string(), "-U",
                                         kUser, "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync",
                                         "--no-instructions"};
  if (RunProgram(make, log, std::chrono::seconds(120)) != 0) {
    oError = std::string(primary ? "pg_basebackup" : "initdb") + " failed: " + Text(log);
    return false;
  }
  // Appended because PostgreSQL takes the last value of a setting: on a standby these lines
  // override the socket folder copied from the primary, and a test's configLines override these.
  std::ofstream conf(DataDirectory() / "postgresql.conf", std::ios::app);
  // The socket only, in the cluster's own folder; quick rather than durable (the machine does not
  // crash under a test: a killed server still finds every commit in the page cache).
  conf << "\n# the test cluster's own\n"
       << "listen_addresses = ''\n"
       << "unix_socket_directories = '" << SocketDirectory().string() << "'\n"
       << "port = " << kPort << "\n"
       << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n"
       << "shared_buffers = 32MB\nmax_connections = 200\n"
       << "logging_collector = off\nlog_min_messages = warning\n";
  for (const std::string& line : mSettings.configLines) conf << line << "\n";
  // Flushed here so that a failed write shows before mMade is set; while mMade is false, Start
  // calls Make again.
  mMade = static_cast<bool>(conf.flush());
  if (mMade && !mSettings.hbaLines.empty()) {
    const fs::path hba = DataDirectory() / "pg_hba.conf";
    std::stringstream rest;
    // The old rules must be read in full before the next line opens the same file with trunc,
    // which empties it.
    rest << std::ifstream(hba).rdbuf();
    std::ofstream out(hba, std::ios::trunc);
    for (const std::string& line : mSettings.hbaLines) out << line << "\n";
    out << rest.str();
    mMade = static_cast<bool>(out.flush());
  }
  if (!mMade) oError = "cannot write postgresql.conf";
  return mMade;
}

std::string MOXPostgresCluster::LogTail() const {
  std::ifstream in(Folder() / "postgres.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string tail;
  // The last eight lines: of 20 it starts at index 12, of five at 0.
  for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) tail += "\n  " + lines[i];
  return tail;
}

bool MOXPostgresCluster::Start(std::string& oError) {
  if (Running()) return true;
  if (!mMade && !Make(oError)) return false;
  const std::string conninfo = "host=" + SocketDirectory().string() + " port=" + std::to_string(kPort) +
                               " user=" + kUser + " dbname=postgres";
  // The outer loop starts a postmaster again when one ends early, the inner loop polls the current
  // one; both share this deadline.
  const auto deadline = std::chrono::steady_clock::now() + kReadyWithin;
  while (std::chrono::steady_clock::now() < deadline) {
    // SIGQUIT at the tests' death: an immediate shutdown, which also ends its backends.
    mPostmaster = Spawn({(*Programs() / "postgres").string(), "-D", DataDirectory().string()},
                        Folder() / "postgres.log", SIGQUIT);
    if (mPostmaster < 0) break;
    while (std::chrono::steady_clock::now() < deadline) {
      // PQping needs no valid login and reports OK only once the server accepts connections, not
      // while it is still starting up or recovering.
      if (PQping(conninfo.c_str()) == PQPING_OK) return true;
      int status = 0;
      if (waitpid(mPostmaster, &status, WNOHANG) == mPostmaster) {
        // Ended at once: after a kill -9, the old backends may still hold the shared memory a moment.
        mPostmaster = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running means that the time ran out, not that the server ended, so there is no new
    // attempt; Stop below ends it.
    if (Running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  Stop(Mode::Immediate);
  oError = "the PostgreSQL server did not take connections within " + std::to_string(kReadyWithin.count()) +
           " s; its log ends:" + LogTail();
  return false;
}

void MOXPostgresCluster::Stop(Mode iMode) {
  if (!Running()) return;
  kill(mPostmaster, iMode == Mode::Fast ? SIGINT : SIGQUIT);
  WaitFor(mPostmaster, kStopWithin);
  mPostmaster = -1;
}

void MOXPostgresCluster::KillPostmaster() {
  if (!Running()) return;
  // Only the postmaster is this process's child, so only it is waited for. Its backends may
  // outlive it briefly, which Start's retries allow for.
  kill(mPostmaster, SIGKILL);
  WaitFor(mPostmaster, kStopWithin);
  mPostmaster = -1;
}

bool MOXPostgresCluster::Promote(std::string& oError) {
  const fs::path log = Folder() / "promote.log";
  if (RunProgram({(*Programs() / "pg_ctl").string(), "promote", "-w", "-D", DataDirectory().string()}, log,
                 kReadyWithin) == 0)
    return true;
  oError = "pg_ctl promote failed: " + Text(log);
  return false;
}

std::string MOXPostgresCluster::Uri(const std::string& iDatabase) const {
  return "postgresql:///" + iDatabase + "?host=" + SocketDirectory().string() + "&port=" + std::to_string(kPort) +
         "&user=" + kUser;
}

std::string MOXPostgresCluster::NewDatabase(const std::string& iPrefix) {
  // The counter rises even when the creation fails, so no name is tried twice: process 4711 gets
  // t_4711_1, then t_4711_2.
  const std::string name = iPrefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++mDatabases);
  std::string error;
  // template0: the quickest copy, and no object another test left in template1.
  if (!Sql("CREATE DATABASE \"" + name + "\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'", error)) {
    ADD_FAILURE() << "cannot make the database " << name << ": " << error;
    return {};
  }
  return Uri(name);
}

std::optional<std::string> MOXPostgresCluster::Sql(const std::string& iSql, std::string& oError,
                                                   const std::string& iDatabase) const {
  const std::string conninfo = "host=" + SocketDirectory().string() + " port=" + std::to_string(kPort) +
                               " user=" + kUser + " dbname=" + iDatabase + " connect_timeout=10";
  // A connection for each call, closed on every return path; session state such as SET or a
  // temporary table does not last to the next call.
  std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(conninfo.c_str()), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    oError = PQerrorMessage(connection.get());
    return std::nullopt;
  }
  // Several statements in one PQexec share a transaction unless they contain their own BEGIN or
  // COMMIT, so a statement like CREATE DATABASE has to be sent alone.
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), iSql.c_str()), &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    oError = PQresultErrorMessage(result.get());
    return std::nullopt;
  }
  // A command without rows gives an empty string, and so does a single SQL NULL; only nullopt
  // means failure.
  std::string rows;
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    if (row > 0) rows += "\n";
    rows += PQgetvalue(result.get(), row, 0);
  }
  return rows;
}

MOXPostgresCluster* MOXPostgresCluster::Shared() {
  static std::once_flag once;
  static MOXPostgresCluster* shared = nullptr;
  // Tried once per process: after a failed start later calls return null at once instead of
  // waiting again.
  std::call_once(once, [] {
    Settings settings;
    // "+" matches the members of a role. Placed before initdb's trust lines, it catches them
    // first, and everyone else falls through to trust.
    settings.hbaLines = {std::string("local all +") + kPasswordGroup + " scram-sha-256"};
    auto cluster = std::make_unique<MOXPostgresCluster>(settings);
    std::string error;
    if (!cluster->Start(error)) {
      std::cout << "PostgreSQL: " << error << "\n" << MissingLine() << std::endl;
      return;
    }
    shared = cluster.release();
    // A normal exit stops the server and removes the folder through the destructor.
    std::atexit([] { delete shared; });
  });
  return shared;
}
