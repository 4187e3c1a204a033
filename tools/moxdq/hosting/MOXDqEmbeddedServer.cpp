/*
 * Runs the authoring server for the length of an object's life, or, in a build without it, refuses
 * at construction. The constructor merges the caller's settings into the server's options, starts
 * the server and records the address it got; the destructor stops it.
 */
#include "MOXDqEmbeddedServer.h"

#include <cstdlib>

#include "MOXDqFailure.h"

#ifdef MOXDQ_HAVE_AUTHORING_SERVER
#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringDefaults.h"
#include "MOXAuthoringServer.h"

std::filesystem::path MOXDqEmbeddedServer::DefaultDatabase() {
  // A variable that is set but empty counts as unset.
  if (const char* chosen = std::getenv("MOXDQ_DATABASE"); chosen && *chosen) return chosen;
  return MOXAuthoringDefaults::DatabasePath();
}

MOXDqEmbeddedServer::MOXDqEmbeddedServer(const Settings& iSettings) {
  MOXAuthoringServerOptions options;
  // A handful of event loops is plenty for one user's program.
  options.threads = 4;
  // Replaces the whole options object, the thread count above included, so it must come before the
  // assignments that follow, which have the last word on host, port, database, owner and logging.
  if (iSettings.tuning) options = *iSettings.tuning;
  options.host = iSettings.listen;
  options.port = iSettings.port;
  options.database = iSettings.database.string();
  options.owner = iSettings.owner.empty() ? MOXAuthoringDefaults::UserName() : iSettings.owner;
  options.logRequests = iSettings.logRequests;
  mServer = std::make_unique<MOXAuthoringServer>(options);
  std::string error;
  if (!mServer->Start(error))
    throw MOXDqFailure::Operation("cannot start the authoring server over " +
                                  MOXAuthoringDatabaseUri::Shown(options.database) + ": " + error);
  // Read after Start, because with port 0 the real port is not known before.
  mUrl = mServer->Url();
  mPort = mServer->Port();
}

MOXDqEmbeddedServer::~MOXDqEmbeddedServer() {
  if (mServer) mServer->Stop();
}
#else
// unique_ptr needs a complete type to destroy its member, so this build supplies an empty one.
class MOXAuthoringServer {};

std::filesystem::path MOXDqEmbeddedServer::DefaultDatabase() { return {}; }

MOXDqEmbeddedServer::MOXDqEmbeddedServer(const Settings&) {
  throw MOXDqFailure::Operation("this moxdq was built without the reference authoring server: give --url");
}

MOXDqEmbeddedServer::~MOXDqEmbeddedServer() = default;
#endif
