#include "MOXAuthoringHttpServer.h"

#include <sys/resource.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/core/string.hpp>

#include <cstdio>
#include <optional>
#include <unordered_set>

#include "MOXAuthoringWire.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {
// A refused or ended connection is read and dropped for this long after the last answer, so that
// the client reads the answer instead of a reset for the bytes it sent meanwhile.
constexpr auto kLinger = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = std::size_t{1} << 20;

// Raises the soft limit of open files towards iWanted (within the hard limit): each connection is one.
void AllowOpenFiles(rlim_t iWanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= iWanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? iWanted : std::min(iWanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::string ErrorBody(std::string_view iMessage) { return MOXAuthoringService::Error(0, iMessage).body; }
}  // namespace

struct MOXAuthoringHttpServer::Impl {
  class Connection;

  ~Impl() {
    ending = true;
    if (workers) workers->join();
  }

  Settings settings;
  Handler handler;
  // Before the context: connections that its pending handlers still hold end after it.
  std::unordered_set<Connection*> connections;
  bool stopping = false;
  bool ending = false;
  int port = 0;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};
  std::optional<asio::thread_pool> workers;

  void Accept();
  void EndIfDone() {
    if (stopping && !ending && connections.empty()) keepRunning.reset();
  }
};

class MOXAuthoringHttpServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Impl& iServer, tcp::socket iSocket) : _server(iServer), _socket(std::move(iSocket)), _timer(iServer.io) {
    _server.connections.insert(this);
  }
  ~Connection() {
    _server.connections.erase(this);
    _server.EndIfDone();
  }

  void Start() { AwaitRequest(); }

  // At a stop: ends the connection unless a request of it is being handled or answered.
  void StopIfWaiting() {
    if (_state == State::Handling || _state == State::Writing) return;
    Close();
  }

  // A connection beyond the limit: told so, then ended.
  void Refuse() {
    _state = State::Writing;
    Answer(503, ErrorBody("the server has as many connections as it may; ask again shortly"), 1, false, 11, {});
  }

 private:
  enum class State { Idle, ReadingHeader, ReadingBody, Handling, Writing, Closing };

  // Waits for the first byte of the next request, for the idle timeout at most.
  void AwaitRequest() {
    _state = State::Idle;
    if (_buffer.size() > 0) return ReadHeader();  // a pipelined request is here already
    _buffer.shrink_to_fit();                       // an idle connection keeps no buffer
    Deadline(_server.settings.idleTimeout, false);
    _socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](ErrorCode iError) {
      if (iError || self->_state == State::Closing) return self->Close();
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    _state = State::ReadingHeader;
    _parser.emplace();
    _parser->header_limit(static_cast<std::uint32_t>(_server.settings.maxHeaderBytes));
    _parser->body_limit(_server.settings.maxBodyBytes);
    Deadline(_server.settings.headerTimeout, true);
    http::async_read_header(_socket, _buffer, *_parser,
                            [self = shared_from_this()](ErrorCode iError, std::size_t) { self->OnHeader(iError); });
  }

  void OnHeader(ErrorCode iError) {
    if (_state == State::Closing) return Close();
    if (iError == http::error::end_of_stream || iError == asio::error::eof) return Close();
    if (_timedOut) return Fail(408, "the request's header did not arrive in time");
    if (iError == http::error::header_limit) {
      return Fail(431, "the request's header is larger than the server accepts");
    }
    // An announced length beyond the limit is refused with the header.
    if (iError == http::error::body_limit) return Fail(413, "the body is larger than the server accepts");
    if (iError) return Fail(400, "the request is not HTTP/1.1 that the server can read");
    const auto& request = _parser->get();
    _keepAlive = request.keep_alive();
    _version = request.version();
    _method = std::string(request.method_string());
    _target = std::string(request.target());
    const auto length = _parser->content_length();
    if (length && *length > _server.settings.maxBodyBytes) {
      return Fail(413, "the body is larger than the server accepts");
    }
    // The body is held from the budget as soon as it is announced: reading it allocates it whole.
    _hold = _server.settings.budget ? _server.settings.budget->Take() : MOXAuthoringByteBudget::Hold();
    if (!_hold.Grow(length ? static_cast<std::size_t>(*length) : _server.settings.maxBodyBytes)) {
      return Fail(503, "the server holds as many requests and answers as it may; ask again shortly", 1);
    }
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      Deadline(_server.settings.transferTimeout, true);
      return asio::async_write(_socket, asio::buffer(kContinue.data(), kContinue.size()),
                               [self = shared_from_this()](ErrorCode iWriteError, std::size_t) {
                                 if (iWriteError || self->_state == State::Closing) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    _state = State::ReadingBody;
    Deadline(_server.settings.transferTimeout, true);
    http::async_read(_socket, _buffer, *_parser,
                     [self = shared_from_this()](ErrorCode iError, std::size_t) { self->OnBody(iError); });
  }

  void OnBody(ErrorCode iError) {
    if (_state == State::Closing) return Close();
    if (_timedOut) return Fail(408, "the request's body did not arrive in time");
    if (iError == http::error::body_limit) return Fail(413, "the body is larger than the server accepts");
    if (iError) return Fail(400, "the request's body cannot be read");
    _timer.cancel();
    auto& request = _parser->get();
    if (_target != _server.settings.path) return Answer(404, ErrorBody("no such service"), 0, _keepAlive, _version, {});
    if (request.method() != http::verb::post) {
      return Answer(404, ErrorBody("no such service"), 0, _keepAlive, _version, {});
    }
    _state = State::Handling;
    asio::post(*_server.workers, [self = shared_from_this()]() mutable {
      auto& message = self->_parser->get();
      const auto found = message.find(MOXAuthoringWire::kSecurityContextHeader);
      const std::optional<std::string> context =
          found == message.end() ? std::nullopt : std::optional<std::string>(std::string(found->value()));
      MOXAuthoringService::Reply reply;
      try {
        reply = self->_server.handler(context ? &*context : nullptr, message.body());
      } catch (const std::exception& e) {
        reply = MOXAuthoringService::Error(500, e.what());
      }
      // The reference moves on to the event thread: a connection must end there, never on a worker,
      // because ending it changes the server's connection set.
      asio::io_context& io = self->_server.io;
      asio::post(io, [self = std::move(self), reply = std::move(reply)]() mutable {
        self->Answer(reply.status, std::move(reply.body), reply.retryAfterSeconds,
                     self->_keepAlive && !self->_server.stopping, self->_version, std::move(reply.hold));
      });
    });
  }

  // A request that cannot be read on: answered, then the connection ends.
  void Fail(int iStatus, std::string_view iMessage, int iRetryAfter = 0) {
    _hold.Release();
    Answer(iStatus, ErrorBody(iMessage), iRetryAfter, false, _version ? _version : 11, {});
  }

  void Answer(int iStatus, std::string iBody, int iRetryAfter, bool iKeepAlive, unsigned iVersion,
              MOXAuthoringByteBudget::Hold iHold) {
    _state = State::Writing;
    _timedOut = false;
    _parser.reset();  // the body goes, and what it held of the budget with it
    _hold.Release();
    _answerHold = std::move(iHold);
    _response.emplace(static_cast<http::status>(iStatus), iVersion);
    _response->set(http::field::content_type, "application/json");
    if (iRetryAfter > 0) _response->set(http::field::retry_after, std::to_string(iRetryAfter));
    _response->body() = std::move(iBody);
    _response->keep_alive(iKeepAlive);
    _response->prepare_payload();
    if (_server.settings.logRequests) {
      // Method, path and status only: headers carry the security context.
      std::fprintf(stderr, "%s %s %d\n", _method.empty() ? "-" : _method.c_str(),
                   _target.empty() ? "-" : _target.c_str(), iStatus);
    }
    Deadline(_server.settings.transferTimeout, true);
    http::async_write(_socket, *_response, [self = shared_from_this(), iKeepAlive](ErrorCode iError, std::size_t) {
      self->_response.reset();
      self->_answerHold.Release();
      self->_method.clear();
      self->_target.clear();
      if (iError || self->_state == State::Closing) return self->Close();
      if (iKeepAlive && !self->_server.stopping) return self->AwaitRequest();
      self->Linger();
    });
  }

  // Ends sending, then reads and drops what the client still sends, briefly, before closing.
  void Linger() {
    _state = State::Closing;
    ErrorCode ignored;
    _socket.shutdown(tcp::socket::shutdown_send, ignored);
    // At a stop, no client is expected to send on.
    _timer.expires_after(_server.stopping ? std::chrono::milliseconds(100) : std::chrono::milliseconds(kLinger));
    _timer.async_wait([self = shared_from_this()](ErrorCode iError) {
      if (!iError) self->Close();
    });
    Drain();
  }
  void Drain() {
    _drain.resize(16384);
    _socket.async_read_some(asio::buffer(_drain), [self = shared_from_this()](ErrorCode iError, std::size_t iRead) {
      self->_drained += iRead;
      if (iError || self->_drained > kLingerBytes) return self->Close();
      self->Drain();
    });
  }

  // Arms the timer for the step that starts now; when it expires, the step's wait ends. iAnswer:
  // the step is told of the time out (it answers 408); else the connection just ends.
  void Deadline(std::chrono::milliseconds iAfter, bool iAnswer) {
    _timedOut = false;
    _timer.expires_after(iAfter);
    _timer.async_wait([self = shared_from_this(), iAnswer](ErrorCode iError) {
      if (iError) return;  // cancelled or re-armed
      if (!iAnswer || self->_state == State::Writing) return self->Close();
      self->_timedOut = true;
      ErrorCode ignored;
      self->_socket.cancel(ignored);
    });
  }

  void Close() {
    _state = State::Closing;
    ErrorCode ignored;
    _timer.cancel();
    _socket.shutdown(tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
  }

  Impl& _server;
  tcp::socket _socket;
  asio::steady_timer _timer;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  std::optional<http::response<http::string_body>> _response;
  MOXAuthoringByteBudget::Hold _hold;        // the body's share of the budget
  MOXAuthoringByteBudget::Hold _answerHold;  // the answer's
  std::vector<char> _drain;
  std::size_t _drained = 0;
  State _state = State::Idle;
  bool _timedOut = false;
  bool _keepAlive = false;
  unsigned _version = 0;
  std::string _method;
  std::string _target;
};

void MOXAuthoringHttpServer::Impl::Accept() {
  acceptor.async_accept([this](ErrorCode iError, tcp::socket iSocket) {
    if (stopping || iError == asio::error::operation_aborted) return;
    if (iError) {
      // Out of descriptors or memory: accept again shortly instead of spinning.
      acceptPause.expires_after(std::chrono::milliseconds(50));
      acceptPause.async_wait([this](ErrorCode iPauseError) {
        if (!iPauseError && !stopping) Accept();
      });
      return;
    }
    ErrorCode ignored;
    iSocket.set_option(tcp::no_delay(true), ignored);
    auto connection = std::make_shared<Connection>(*this, std::move(iSocket));
    if (connections.size() > settings.maxConnections) connection->Refuse();
    else connection->Start();
    Accept();
  });
}

MOXAuthoringHttpServer::MOXAuthoringHttpServer(Settings iSettings, Handler iHandler) : _impl(std::make_unique<Impl>()) {
  _impl->settings = std::move(iSettings);
  _impl->handler = std::move(iHandler);
  if (_impl->settings.workers == 0) _impl->settings.workers = 1;
}

MOXAuthoringHttpServer::~MOXAuthoringHttpServer() = default;

bool MOXAuthoringHttpServer::Listen(std::string& oError) {
  // A descriptor per connection, plus the database's and the program's own.
  AllowOpenFiles(static_cast<rlim_t>(_impl->settings.maxConnections) + 256);
  ErrorCode error;
  tcp::resolver resolver(_impl->io);
  const auto endpoints = resolver.resolve(_impl->settings.host, std::to_string(_impl->settings.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service, error);
  if (error) {
    oError = "cannot listen on " + _impl->settings.host + ": " + error.message();
    return false;
  }
  for (const auto& entry : endpoints) {
    ErrorCode attempt;
    tcp::acceptor& acceptor = _impl->acceptor;
    acceptor.open(entry.endpoint().protocol(), attempt);
    // SO_REUSEADDR for quick restarts, and not SO_REUSEPORT, which would let a second server
    // bind the same port and take part of its connections.
    if (!attempt) acceptor.set_option(tcp::acceptor::reuse_address(true), attempt);
    if (!attempt) acceptor.bind(entry.endpoint(), attempt);
    if (!attempt) acceptor.listen(SOMAXCONN, attempt);
    if (!attempt) {
      _impl->port = acceptor.local_endpoint().port();
      _impl->workers.emplace(_impl->settings.workers);
      _impl->Accept();
      return true;
    }
    error = attempt;
    ErrorCode ignored;
    acceptor.close(ignored);
  }
  oError = "cannot listen on " + _impl->settings.host + ":" + std::to_string(_impl->settings.port) + ": " +
           (error ? error.message() : std::string("no address"));
  return false;
}

int MOXAuthoringHttpServer::Port() const { return _impl->port; }

void MOXAuthoringHttpServer::Run() { _impl->io.run(); }

void MOXAuthoringHttpServer::Stop() {
  asio::dispatch(_impl->io, [impl = _impl.get()] {
    if (impl->stopping) return;
    impl->stopping = true;
    ErrorCode ignored;
    impl->acceptor.close(ignored);
    impl->acceptPause.cancel();
    // Copied: a connection that ends leaves the set.
    const std::vector<Impl::Connection*> open(impl->connections.begin(), impl->connections.end());
    for (Impl::Connection* connection : open) connection->StopIfWaiting();
    impl->EndIfDone();
  });
}
