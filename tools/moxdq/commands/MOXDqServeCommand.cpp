// serve: the reference authoring server in the foreground until SIGINT or SIGTERM. Its options are
// named as those of the standalone server (the older --listen and --owner stay as aliases).
#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqCommand.h"
#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqEmbeddedServer.h"
#include "MOXDqFailure.h"
#include "MOXDqListeningLine.h"
#include "MOXDqStopSignals.h"
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
#include "MOXAuthoringServerCommandLine.h"
#endif

namespace {

struct Options {
  MOXDqCommandOptions::Listen listen;
  std::string database;  // empty: the embedded default's
  std::string user;      // empty: the account running it
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
  // Copied whole by the embedded server, which then sets host, port, database, owner and request
  // logging from its own settings, so values for those given here have no effect.
  MOXAuthoringServerOptions tuning;  // limits, timeouts, durability: as the standalone server names them
#endif
};

void Declare(CLI::App& ioCommand, Options& oOptions) {
  MOXDqCommandOptions::DeclareListen(ioCommand, oOptions.listen, "--host,--listen", "address to listen on");
  ioCommand.add_option("-d,--database", oOptions.database,
                       "SQLite database file, :memory:, or a PostgreSQL URI postgresql://... (default: MOXDQ_DATABASE, "
                       "else $XDG_DATA_HOME/moxdq/authoring.sqlite, else ~/.local/share/moxdq/authoring.sqlite); give a "
                       "URI's password in ~/.pgpass or MOXDQ_DATABASE, not on the command line");
  ioCommand.add_option("-u,--user,--owner", oOptions.user, "the user the server acts for (default: the account running it)");
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
  MOXAuthoringServerCommandLine::AddTuning(ioCommand, oOptions.tuning);
#endif
}

// Settings are checked and completed first, then the server lives for the length of the inner
// block while this thread waits for a stop signal.
int Run(const Options& iOptions, MOXDqContext& ioContext) {
  if (iOptions.listen.host.empty()) throw MOXDqFailure::Usage("--host is empty: give an address to listen on");
  // Constructed before the server, so it exists during the whole start and is still there while
  // the server is torn down.
  const MOXDqStopSignals stop;

  MOXDqEmbeddedServer::Settings settings;
  settings.listen = iOptions.listen.host;
  settings.port = iOptions.listen.port;
  settings.owner = iOptions.user;
  settings.logRequests = true;
#ifdef MOXDQ_HAVE_AUTHORING_SERVER
  // A pointer into the caller's options, not a copy; iOptions outlives the server, which is
  // destroyed inside this function.
  settings.tuning = &iOptions.tuning;
#endif
  settings.database = iOptions.database.empty() ? MOXDqEmbeddedServer::DefaultDatabase() : std::filesystem::path(iOptions.database);
  // Just the default can be empty at this point, since a --database value that is empty has
  // already been replaced by it.
  if (settings.database.empty())
    throw MOXDqFailure::Usage("no data folder for the database: set XDG_DATA_HOME or HOME, or give --database");
  {
    // The inner block ends the server's life before the exit code is returned: its destructor
    // stops it once Wait comes back.
    MOXDqEmbeddedServer server(settings);
    // The port is read from the running server, as the one asked for may be 0. Both branches
    // flush, because Wait blocks next and a program reading through a pipe would otherwise not see
    // the line.
    if (ioContext.Json()) ioContext.Out() << MOXDqListeningLine::Json(server.Url(), settings.listen, server.Port()) << std::flush;
    else ioContext.Out() << "listening on " << server.Url() << std::endl;
    stop.Wait();
  }
  return 0;
}

}  // namespace

MOXDQ_DEFINE_COMMAND(Serve, "serve", "run the reference authoring server in the foreground", &Declare, &Run)
