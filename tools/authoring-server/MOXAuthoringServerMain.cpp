// moxdq-authoring-server: the reference authoring service on this machine, for development and tests.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>

#include "MOXAuthoringCopy.h"
#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringDefaults.h"
#include "MOXAuthoringServer.h"
#include "MOXAuthoringServerCommandLine.h"

namespace {
// Gives the exit code of the process: 0 once the copy has returned its report, 1 after an
// exception. The source is a file path and is printed as it is; the target is a URI that may hold
// a password, so it goes through Shown, and an error text that may quote it through Scrubbed.
int Copy(const std::string& iFrom, const std::string& iTo) {
  try {
    const MOXAuthoringCopyReport report = MOXAuthoringCopyDatabase(iFrom, iTo);
    std::printf("copied %lld results, %lld attributes and %lld connections from %s into %s; both sides hash to "
                "sha256:%s\n",
                static_cast<long long>(report.results), static_cast<long long>(report.attributes),
                static_cast<long long>(report.connections), iFrom.c_str(),
                MOXAuthoringDatabaseUri::Shown(iTo).c_str(), report.checksum.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "moxdq-authoring-server copy: %s\n", MOXAuthoringDatabaseUri::Scrubbed(e.what(), iTo).c_str());
    return 1;
  }
}
}  // namespace

int main(int argc, char** argv) {
  MOXAuthoringServerOptions options;
  // Set before the options are registered, because capture_default_str copies the current values
  // into the help text.
  options.database = MOXAuthoringDefaults::DatabasePath();
  options.owner = MOXAuthoringDefaults::UserName();
  bool quiet = false;

  CLI::App app{"Reference authoring server: stores design quality results and their connections in SQLite or "
               "PostgreSQL."};
  app.add_option("--host", options.host, "Address to listen on")->capture_default_str();
  app.add_option("-p,--port", options.port, "Port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  app.add_option("-d,--database", options.database,
                 "SQLite database file, :memory:, or a PostgreSQL URI postgresql://[user@]host[:port]/dbname[?...] "
                 "(libpq's syntax; give the password in ~/.pgpass, PGPASSFILE or a service file, not here: "
                 "others may see a command line)")
      ->capture_default_str();
  app.add_option("-u,--user", options.owner, "User the server acts for: owner of the results it creates")
      ->capture_default_str();
  MOXAuthoringServerCommandLine::AddTuning(app, options);
  app.add_flag("-q,--quiet", quiet, "Do not log requests on stderr");
  std::string copyFrom;
  std::string copyTo;
  // The two required options below are demanded only when this subcommand is given, so plain
  // serving works without them.
  CLI::App* copy = app.add_subcommand(
      "copy", "Copy every result and connection of an SQLite database, with its ids and dates, into an empty "
              "PostgreSQL database, in one transaction that commits only when the counts and checksums of both "
              "sides agree (run it again after a failure)");
  copy->add_option("--from", copyFrom, "SQLite database file to copy (read only; not changed)")->required();
  copy->add_option("--to", copyTo, "PostgreSQL URI of an empty database")->required();
  try {
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // its own; otherwise asking for --help would end as a usage error with code 2. For them,
    // app.exit prints the text and gives 0.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // One line that names what was wrong, and the exit code of a usage error.
    std::fprintf(stderr, "moxdq-authoring-server: %s (see --help)\n", error.what());
    return 2;
  }
  options.logRequests = !quiet;
  // Copying ends the program here, before any server exists and before the signals are blocked, so
  // Ctrl-C still interrupts it in the usual way. Options for serving are parsed but have no effect
  // on it.
  if (copy->parsed()) return Copy(copyFrom, copyTo);

  // Signals are taken by sigwait below; every thread the server starts inherits this mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Start. If one thread left SIGTERM unblocked, the signal could be delivered
  // there and its default action would end the process without reaching server.Stop().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  MOXAuthoringServer server(options);
  std::string error;
  // After a failed start no loop thread runs, so the destructor has nothing left to stop.
  if (!server.Start(error)) {
    std::fprintf(stderr, "moxdq-authoring-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.Url().c_str());
  // Standard output to a pipe or file is buffered in full, so without the flush a program that
  // started this one, perhaps with port 0, would wait in vain for the line with the address.
  std::fflush(stdout);

  int signal = 0;
  // A signal that arrived since the mask was set is still pending and ends this wait at once.
  sigwait(&stopSignals, &signal);
  // Stop lets the requests under way finish; each answered write was committed before its answer.
  server.Stop();
  return 0;
}
