/*
 * Runs the embedded server in the foreground: settles its settings, starts it, prints its address
 * and sleeps until a stop signal comes.
 */
#include "MOXDqServe.h"

#include <pthread.h>
#include <signal.h>

#include <ostream>

#include "MOXDqEmbeddedServer.h"
#include "MOXDqFailure.h"
#include "MOXDqOptions.h"
#include "MOXDqPaths.h"

int MOXDqServe::Run(const MOXDqOptions& iOptions, std::ostream& oOut) {
  // Blocked before the server's threads start, so that only sigwait below sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  MOXDqEmbeddedServer::Settings settings;
  settings.listen = iOptions.listen;
  settings.port = iOptions.port;
  settings.owner = iOptions.owner;
  settings.logRequests = true;
  settings.database = iOptions.database.empty() ? MOXDqPaths::EmbeddedDatabase() : std::filesystem::path(iOptions.database);
  if (settings.database.empty())
    throw MOXDqFailure::Usage("no data folder for the database: set XDG_DATA_HOME or HOME, or give --database");
  {
    MOXDqEmbeddedServer server(settings);
    // std::endl flushes, so a script reading through a pipe gets the address before the wait
    // begins.
    oOut << "listening on " << server.Url() << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
  }
  // The server is already gone here, so a second stop signal sent during its shutdown has stayed
  // pending and takes effect only now.
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  return 0;
}
