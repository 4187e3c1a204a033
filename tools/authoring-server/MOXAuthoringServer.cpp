#include "MOXAuthoringServer.h"


#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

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

void Answer(httplib::Response& oResponse, const MOXAuthoringService::Reply& iReply) {
  oResponse.status = iReply.status;
  oResponse.set_content(iReply.body, "application/json");
}
}  // namespace

struct MOXAuthoringServer::Impl {
  MOXAuthoringServerOptions options;
  std::unique_ptr<MOXAuthoringStore> store;
  std::unique_ptr<MOXAuthoringService> service;
  MOXAuthoringHttpServer http;
  std::thread listener;
  std::atomic<bool> listenerDone{false};
  int port = 0;

  void Route();
};

void MOXAuthoringServer::Impl::Route() {
  // The library's default adds SO_REUSEPORT, which lets a second server bind the same port and
  // take part of its connections: keep SO_REUSEADDR (quick restarts) alone.
  http.set_socket_options([](socket_t iSocket) {
    int yes = 1;
    setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(100000);
  http.set_payload_max_length(options.maxBodyBytes);
  const std::size_t threads = options.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

  http.Post(kPath, [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    const bool hasContext = iRequest.has_header(MOXAuthoringWire::kSecurityContextHeader);
    const std::string context =
        hasContext ? iRequest.get_header_value(MOXAuthoringWire::kSecurityContextHeader) : std::string();
    try {
      Answer(oResponse, service->Handle(hasContext ? &context : nullptr, iRequest.body));
    } catch (const std::exception& e) {
      Answer(oResponse, MOXAuthoringService::Error(500, e.what()));
    }
  });
  // Statuses that the library makes itself (413, 404 for other paths) get the same JSON shape.
  http.set_error_handler([](const httplib::Request&, httplib::Response& oResponse) {
    if (!oResponse.body.empty()) return;
    const char* message = oResponse.status == 413 ? "the body is larger than the server accepts"
                          : oResponse.status == 404 ? "no such service"
                                                    : "the request cannot be served";
    Answer(oResponse, MOXAuthoringService::Error(oResponse.status, message));
  });
  if (options.logRequests) {
    http.set_logger([](const httplib::Request& iRequest, const httplib::Response& iResponse) {
      // Method, path and status only: headers carry the security context.
      std::fprintf(stderr, "%s %s %d\n", iRequest.method.c_str(), iRequest.path.c_str(), iResponse.status);
    });
  }
}

MOXAuthoringServer::MOXAuthoringServer(MOXAuthoringServerOptions iOptions) : _impl(std::make_unique<Impl>()) {
  _impl->options = std::move(iOptions);
  if (_impl->options.database.empty()) _impl->options.database = MOXAuthoringDefaults::DatabasePath();
  if (_impl->options.owner.empty()) _impl->options.owner = MOXAuthoringDefaults::UserName();
  if (!_impl->options.clock) _impl->options.clock = SystemClock;
  if (_impl->options.threads == 0) _impl->options.threads = 1;
}

MOXAuthoringServer::~MOXAuthoringServer() { Stop(); }

bool MOXAuthoringServer::Start(std::string& oError) {
  if (_impl->listener.joinable()) return true;
  try {
    _impl->store = std::make_unique<MOXAuthoringStore>(_impl->options.database, _impl->options.durability);
  } catch (const std::exception& e) {
    oError = e.what();
    return false;
  }
  _impl->service = std::make_unique<MOXAuthoringService>(*_impl->store, _impl->options.owner, _impl->options.clock);
  _impl->Route();
  _impl->port = _impl->options.port == 0 ? _impl->http.bind_to_any_port(_impl->options.host)
                                         : (_impl->http.bind_to_port(_impl->options.host, _impl->options.port)
                                                ? _impl->options.port
                                                : -1);
  if (_impl->port <= 0) {
    oError = "cannot listen on " + _impl->options.host + ":" + std::to_string(_impl->options.port);
    _impl->service.reset();
    _impl->store.reset();
    return false;
  }
  _impl->http.WidenBacklog();
  _impl->listenerDone = false;
  _impl->listener = std::thread([impl = _impl.get()] {
    impl->http.listen_after_bind();
    impl->listenerDone = true;
  });
  // A stop that comes before the loop runs would be lost: wait until it runs (or has failed).
  for (int i = 0; i < 10000 && !_impl->http.is_running() && !_impl->listenerDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int MOXAuthoringServer::Port() const { return _impl->port; }

std::string MOXAuthoringServer::Url() const {
  return "http://" + _impl->options.host + ":" + std::to_string(_impl->port);
}

void MOXAuthoringServer::Stop() {
  if (!_impl->listener.joinable()) return;
  _impl->http.StopAndCloseConnections(_impl->port);
  _impl->listener.join();
  _impl->service.reset();
  _impl->store.reset();
}
