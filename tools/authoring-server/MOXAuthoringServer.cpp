/*
 * Owns the parts of a running server and moves requests between them: an HTTP server that calls
 * Serve, a service that carries out the actions, a store that holds the database, and a byte
 * budget that HTTP and service share. Start builds them so that each one exists before another
 * takes a pointer or reference to it, and Close takes them apart from the user down to the used. A
 * joinable loop thread is the one mark of a running server, which Start and Stop both test.
 * Neither takes a lock, so callers on several threads must put these calls in order themselves.
 */
#include "MOXAuthoringServer.h"

#include <chrono>
#include <exception>
#include <thread>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringDatabaseUri.h"
#include "MOXAuthoringDefaults.h"
#include "MOXAuthoringHttpServer.h"
#include "MOXAuthoringService.h"
#include "MOXAuthoringStore.h"
#include "MOXAuthoringWire.h"

namespace {
constexpr std::string_view kPath = MOXAuthoringWire::kServicePath;

// For a load balancer: whether this instance reaches its database now. It takes no security context,
// so it tells nothing of the data.
MOXAuthoringService::Reply Health(MOXAuthoringStore& iStore) {
  if (iStore.Reachable()) return MOXAuthoringService::Ok(R"({"database":"reachable"})", {});
  MOXAuthoringService::Reply reply = MOXAuthoringService::Error(503, "the database cannot be reached");
  // A positive value becomes the Retry-After header in Serve; replies that leave it at 0 get no
  // such header.
  reply.retryAfterSeconds = 1;
  return reply;
}

// POST on the service's path goes to the service, GET on the health path to the check; anything
// else is no service.
MOXAuthoringHttpReply Serve(MOXAuthoringService& iService, MOXAuthoringStore& iStore,
                            MOXAuthoringHttpRequest& ioRequest) {
  MOXAuthoringService::Reply answer;
  // The health check compares Path(), the service the whole target, which must equal kPath
  // exactly. A known path with the wrong method also ends in the 404 below.
  if (ioRequest.Path() == MOXAuthoringWire::kHealthPath && ioRequest.method == "GET") {
    answer = Health(iStore);
  } else if (ioRequest.target != kPath || ioRequest.method != "POST") {
    answer = MOXAuthoringService::Error(404, "no such service");
  } else {
    const std::string_view* context = ioRequest.Header(MOXAuthoringWire::kSecurityContextHeader);
    // Handle takes a pointer to a std::string, so the view is copied. A request without the header
    // passes null, not an empty string, and Handle answers that with 401.
    const std::string copy = context ? std::string(*context) : std::string();
    answer = iService.Handle(context ? &copy : nullptr, ioRequest.body);
  }
  MOXAuthoringHttpReply reply;
  reply.status = answer.status;
  reply.body = std::move(answer.body);
  // The hold moves along with the body it was taken for, so the bytes of an answer stay counted in
  // the budget after the service has returned.
  reply.hold = std::move(answer.hold);
  if (answer.retryAfterSeconds > 0) reply.headers.emplace_back("Retry-After", std::to_string(answer.retryAfterSeconds));
  return reply;
}

std::int64_t SystemClock() {
  // The cast drops the fraction: 1.9 seconds after the epoch gives 1.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

struct MOXAuthoringServer::Impl {
  MOXAuthoringServerOptions options;
  std::unique_ptr<MOXAuthoringByteBudget> budget;
  std::unique_ptr<MOXAuthoringStore> store;
  std::unique_ptr<MOXAuthoringService> service;
  std::unique_ptr<MOXAuthoringHttpServer> http;
  std::thread loop;
  int port = 0;

  // The order matters: the HTTP handler keeps raw pointers to the service and the store, and the
  // service uses the store and the budget. Resetting an empty pointer does nothing, so this also
  // cleans up after a Start that failed halfway.
  void Close() {
    http.reset();
    service.reset();
    store.reset();
    budget.reset();
  }
};

MOXAuthoringServer::MOXAuthoringServer(MOXAuthoringServerOptions iOptions) : mImpl(std::make_unique<Impl>()) {
  mImpl->options = std::move(iOptions);
  // The default path may be empty too; Start then refuses with a message, since a constructor has
  // no oError to fill.
  if (mImpl->options.database.empty()) mImpl->options.database = MOXAuthoringDefaults::DatabasePath();
  if (mImpl->options.owner.empty()) mImpl->options.owner = MOXAuthoringDefaults::UserName();
  if (!mImpl->options.clock) mImpl->options.clock = SystemClock;
  if (mImpl->options.threads == 0) mImpl->options.threads = 1;
}

MOXAuthoringServer::~MOXAuthoringServer() { Stop(); }

MOXAuthoringHttpServer::Settings MOXAuthoringServer::HttpSettings(const MOXAuthoringServerOptions& iOptions) {
  MOXAuthoringHttpServer::Settings settings;
  settings.host = iOptions.host;
  settings.port = iOptions.port;
  settings.loops = iOptions.threads;
  settings.maxConnections = iOptions.maxConnections;
  settings.maxHeaderBytes = iOptions.maxHeaderBytes;
  settings.maxBodyBytes = iOptions.maxBodyBytes;
  settings.headerTimeout = std::chrono::milliseconds(iOptions.headerTimeoutMs);
  settings.idleTimeout = std::chrono::milliseconds(iOptions.idleTimeoutMs);
  settings.transferTimeout = std::chrono::milliseconds(iOptions.transferTimeoutMs);
  settings.logRequests = iOptions.logRequests;
  return settings;
}

bool MOXAuthoringServer::Start(std::string& oError) {
  // Starting a running server changes nothing and succeeds. After Stop the thread is no longer
  // joinable, so Start can build everything anew.
  if (mImpl->loop.joinable()) return true;
  const MOXAuthoringServerOptions& options = mImpl->options;
  if (options.database.empty()) {
    oError = "no folder for the database: set XDG_DATA_HOME or HOME, or give --database";
    return false;
  }
  // A body of the largest size has to fit into the budget, or it could not be taken even by an
  // idle server. Equal limits pass; the defaults, 1 GiB in flight and 64 MiB per body, leave room
  // for 16 such bodies.
  if (options.maxInFlightBytes < options.maxBodyBytes) {
    oError = "the in-flight limit (" + std::to_string(options.maxInFlightBytes) +
             " bytes) is smaller than the largest body (" + std::to_string(options.maxBodyBytes) + " bytes)";
    return false;
  }
  try {
    MOXAuthoringStore::Settings store;
    store.database = options.database;
    store.durability = options.durability;
    store.lockWait = std::chrono::milliseconds(options.lockWaitMs);
    store.connections = options.databaseConnections;
    // The store comes first because a failure here is reported by exception, and at this point
    // there is nothing else to undo.
    mImpl->store = std::make_unique<MOXAuthoringStore>(store);
  } catch (const std::exception& e) {
    oError = e.what();
    return false;
  }
  mImpl->budget = std::make_unique<MOXAuthoringByteBudget>(options.maxInFlightBytes);
  MOXAuthoringService::Limits limits;
  limits.maxDepth = options.maxDepth;
  limits.maxAnswerBytes = options.maxAnswerBytes;
  limits.budget = mImpl->budget.get();
  mImpl->service = std::make_unique<MOXAuthoringService>(*mImpl->store, options.owner, options.clock, limits);

  MOXAuthoringHttpServer::Settings settings = HttpSettings(options);
  settings.budget = mImpl->budget.get();
  // A database's message may quote its URI, password and all.
  if (MOXAuthoringDatabaseUri::IsPostgres(options.database))
    settings.logged = [uri = options.database](std::string_view iWhat) { return MOXAuthoringDatabaseUri::Scrubbed(iWhat, uri); };
  MOXAuthoringService* service = mImpl->service.get();
  MOXAuthoringStore* store = mImpl->store.get();
  mImpl->http = std::make_unique<MOXAuthoringHttpServer>(settings, [service, store](MOXAuthoringHttpRequest& ioRequest) {
    return Serve(*service, *store, ioRequest);
  });
  // Listening happens on the caller's thread, so a failure reaches oError and the port is known
  // before Start returns. Close also gives up the database that was opened above.
  if (!mImpl->http->Listen(oError)) {
    mImpl->Close();
    return false;
  }
  // With port 0 in the options, this is the port that was really bound.
  mImpl->port = mImpl->http->Port();
  // The thread borrows the HTTP server; Stop joins it before Close destroys that object.
  mImpl->loop = std::thread([http = mImpl->http.get()] { http->Run(); });
  return true;
}

int MOXAuthoringServer::Port() const { return mImpl->port; }

std::string MOXAuthoringServer::Url() const {
  return "http://" + mImpl->options.host + ":" + std::to_string(mImpl->port);
}

void MOXAuthoringServer::Stop() {
  // Covers a second call, the destructor after an explicit Stop, and a server that did not start.
  if (!mImpl->loop.joinable()) return;
  mImpl->http->Stop();
  mImpl->loop.join();
  mImpl->Close();
}
