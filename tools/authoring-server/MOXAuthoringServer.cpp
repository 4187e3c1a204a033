#include "MOXAuthoringServer.h"

#include <chrono>
#include <exception>
#include <thread>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringDefaults.h"
#include "MOXAuthoringHttpServer.h"
#include "MOXAuthoringService.h"
#include "MOXAuthoringStore.h"
#include "MOXAuthoringWire.h"

namespace {
constexpr const char* kPath = MOXAuthoringWire::kServicePath;

std::int64_t SystemClock() {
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

  void Close() {
    http.reset();
    service.reset();
    store.reset();
    budget.reset();
  }
};

MOXAuthoringServer::MOXAuthoringServer(MOXAuthoringServerOptions iOptions) : _impl(std::make_unique<Impl>()) {
  _impl->options = std::move(iOptions);
  if (_impl->options.database.empty()) _impl->options.database = MOXAuthoringDefaults::DatabasePath();
  if (_impl->options.owner.empty()) _impl->options.owner = MOXAuthoringDefaults::UserName();
  if (!_impl->options.clock) _impl->options.clock = SystemClock;
  if (_impl->options.threads == 0) _impl->options.threads = 1;
}

MOXAuthoringServer::~MOXAuthoringServer() { Stop(); }

bool MOXAuthoringServer::Start(std::string& oError) {
  if (_impl->loop.joinable()) return true;
  const MOXAuthoringServerOptions& options = _impl->options;
  if (options.maxInFlightBytes < options.maxBodyBytes) {
    oError = "the in-flight limit (" + std::to_string(options.maxInFlightBytes) +
             " bytes) is smaller than the largest body (" + std::to_string(options.maxBodyBytes) + " bytes)";
    return false;
  }
  try {
    _impl->store = std::make_unique<MOXAuthoringStore>(options.database, options.durability);
  } catch (const std::exception& e) {
    oError = e.what();
    return false;
  }
  _impl->budget = std::make_unique<MOXAuthoringByteBudget>(options.maxInFlightBytes);
  MOXAuthoringService::Limits limits;
  limits.maxDepth = options.maxDepth;
  limits.maxAnswerBytes = options.maxAnswerBytes;
  limits.budget = _impl->budget.get();
  _impl->service = std::make_unique<MOXAuthoringService>(*_impl->store, options.owner, options.clock, limits);

  MOXAuthoringHttpServer::Settings settings;
  settings.host = options.host;
  settings.port = options.port;
  settings.path = kPath;
  settings.workers = options.threads;
  settings.maxConnections = options.maxConnections;
  settings.maxHeaderBytes = options.maxHeaderBytes;
  settings.maxBodyBytes = options.maxBodyBytes;
  settings.headerTimeout = std::chrono::milliseconds(options.headerTimeoutMs);
  settings.idleTimeout = std::chrono::milliseconds(options.idleTimeoutMs);
  settings.transferTimeout = std::chrono::milliseconds(options.transferTimeoutMs);
  settings.logRequests = options.logRequests;
  settings.budget = _impl->budget.get();
  MOXAuthoringService* service = _impl->service.get();
  _impl->http = std::make_unique<MOXAuthoringHttpServer>(
      settings, [service](const std::string* iContext, std::string& ioBody) { return service->Handle(iContext, ioBody); });
  if (!_impl->http->Listen(oError)) {
    _impl->Close();
    return false;
  }
  _impl->port = _impl->http->Port();
  _impl->loop = std::thread([http = _impl->http.get()] { http->Run(); });
  return true;
}

int MOXAuthoringServer::Port() const { return _impl->port; }

std::string MOXAuthoringServer::Url() const {
  return "http://" + _impl->options.host + ":" + std::to_string(_impl->port);
}

void MOXAuthoringServer::Stop() {
  if (!_impl->loop.joinable()) return;
  _impl->http->Stop();
  _impl->loop.join();
  _impl->Close();
}
