#include "MOXAuthoringHttpServer.h"

#include <sys/resource.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/core/string.hpp>

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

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
// A connection waiting for its next request reads into a buffer of this size; a larger one is given
// back.
constexpr std::size_t kKeptBufferBytes = 4096;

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

  // One event loop on a thread of its own. A connection belongs to one loop for its whole life: its
  // requests are read, handled and answered on that loop's thread, so a request wakes one thread.
  struct Loop {
    // Before the context: connections that its pending handlers still hold end after it.
    std::unordered_set<Connection*> connections;  // on the loop's thread only
    // Connections given to this loop and not ended yet; the acceptor reads it to spread them.
    std::atomic<std::size_t> load{0};
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};
  };

  ~Impl() { ending = true; }

  Settings settings;
  Handler handler;
  // Every open connection, refused ones included: the limit holds for the server, not per loop.
  std::atomic<std::size_t> open{0};
  // Set on the acceptor's thread; every loop reads it.
  std::atomic<bool> stopping{false};
  bool ending = false;
  // Before the contexts of the loops: connections their pending handlers hold end with them.
  std::vector<std::unique_ptr<Loop>> loops;
  int port = 0;
  std::size_t nextLoop = 0;  // where the search for the least loaded loop starts (acceptor's thread)
  // The acceptor's own context and thread (the one that calls Run): a long request never delays
  // accepting.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};

  void Accept();
  Loop& LeastLoaded();
  // On iLoop's thread: ends the connections that wait, and the loop once none is left.
  void StopLoop(Loop& iLoop);
  void EndIfDone(Loop& iLoop) {
    if (stopping && !ending && iLoop.connections.empty()) iLoop.keepRunning.reset();
  }
};

class MOXAuthoringHttpServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Made on the acceptor's thread with a socket of iLoop's context; Start or Refuse runs on iLoop.
  Connection(Impl& iServer, Impl::Loop& iLoop, tcp::socket iSocket)
      : mServer(iServer), mLoop(iLoop), mSocket(std::move(iSocket)), mTimer(iLoop.io) {
    // Only the attempt to send an answer at once is synchronous, and it must never wait.
    ErrorCode ignored;
    mSocket.non_blocking(true, ignored);
  }
  ~Connection() {
    mLoop.connections.erase(this);
    --mLoop.load;
    --mServer.open;
    mServer.EndIfDone(mLoop);
  }

  void Start() {
    mLoop.connections.insert(this);
    AwaitRequest();
  }

  // At a stop: ends the connection unless a request of it is being handled or answered.
  void StopIfWaiting() {
    if (mState == State::Handling || mState == State::Writing) return;
    Close();
  }

  // A connection beyond the limit: told so, then ended.
  void Refuse() {
    mLoop.connections.insert(this);
    mState = State::Writing;
    Answer(503, ErrorBody("the server has as many connections as it may; ask again shortly"), 1, false, 11, {});
  }

 private:
  enum class State { Idle, ReadingHeader, ReadingBody, Handling, Writing, Closing };

  // Waits for the first byte of the next request, for the idle timeout at most.
  void AwaitRequest() {
    mState = State::Idle;
    if (mBuffer.size() > 0) return ReadHeader();  // a pipelined request is here already
    if (mBuffer.capacity() > kKeptBufferBytes) mBuffer.shrink_to_fit();
    Deadline(mServer.settings.idleTimeout, false);
    // A read, not a wait for readiness: it takes at once what is there already, and a request of a
    // few kilobytes comes in one read.
    mSocket.async_read_some(mBuffer.prepare(kKeptBufferBytes),
                            [self = shared_from_this()](ErrorCode iError, std::size_t iRead) {
                              if (iError || self->mState == State::Closing) return self->Close();
                              self->mBuffer.commit(iRead);
                              self->ReadHeader();
                            });
  }

  void ReadHeader() {
    mState = State::ReadingHeader;
    mParser.emplace();
    mParser->header_limit(static_cast<std::uint32_t>(mServer.settings.maxHeaderBytes));
    mParser->body_limit(mServer.settings.maxBodyBytes);
    Deadline(mServer.settings.headerTimeout, true);
    http::async_read_header(mSocket, mBuffer, *mParser,
                            [self = shared_from_this()](ErrorCode iError, std::size_t) { self->OnHeader(iError); });
  }

  void OnHeader(ErrorCode iError) {
    if (mState == State::Closing) return Close();
    if (iError == http::error::end_of_stream || iError == asio::error::eof) return Close();
    if (mTimedOut) return Fail(408, "the request's header did not arrive in time");
    if (iError == http::error::header_limit) {
      return Fail(431, "the request's header is larger than the server accepts");
    }
    // An announced length beyond the limit is refused with the header.
    if (iError == http::error::body_limit) return Fail(413, "the body is larger than the server accepts");
    if (iError) return Fail(400, "the request is not HTTP/1.1 that the server can read");
    const auto& request = mParser->get();
    mKeepAlive = request.keep_alive();
    mVersion = request.version();
    mMethod = std::string(request.method_string());
    mTarget = std::string(request.target());
    const auto length = mParser->content_length();
    if (length && *length > mServer.settings.maxBodyBytes) {
      return Fail(413, "the body is larger than the server accepts");
    }
    // The body is held from the budget as soon as it is announced: reading it allocates it whole.
    mHold = mServer.settings.budget ? mServer.settings.budget->Take() : MOXAuthoringByteBudget::Hold();
    if (!mHold.Grow(length ? static_cast<std::size_t>(*length) : mServer.settings.maxBodyBytes)) {
      return Fail(503, "the server holds as many requests and answers as it may; ask again shortly", 1);
    }
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      Deadline(mServer.settings.transferTimeout, true);
      return asio::async_write(mSocket, asio::buffer(kContinue.data(), kContinue.size()),
                               [self = shared_from_this()](ErrorCode iWriteError, std::size_t) {
                                 if (iWriteError || self->mState == State::Closing) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    mState = State::ReadingBody;
    Deadline(mServer.settings.transferTimeout, true);
    http::async_read(mSocket, mBuffer, *mParser,
                     [self = shared_from_this()](ErrorCode iError, std::size_t) { self->OnBody(iError); });
  }

  void OnBody(ErrorCode iError) {
    if (mState == State::Closing) return Close();
    if (mTimedOut) return Fail(408, "the request's body did not arrive in time");
    if (iError == http::error::body_limit) return Fail(413, "the body is larger than the server accepts");
    if (iError) return Fail(400, "the request's body cannot be read");
    NoDeadline();
    auto& request = mParser->get();
    if (mTarget != mServer.settings.path) return Answer(404, ErrorBody("no such service"), 0, mKeepAlive, mVersion, {});
    if (request.method() != http::verb::post) {
      return Answer(404, ErrorBody("no such service"), 0, mKeepAlive, mVersion, {});
    }
    mState = State::Handling;
    // Handled here, on the connection's own loop: no other thread is woken for it.
    const auto found = request.find(MOXAuthoringWire::kSecurityContextHeader);
    const std::optional<std::string> context =
        found == request.end() ? std::nullopt : std::optional<std::string>(std::string(found->value()));
    MOXAuthoringService::Reply reply;
    try {
      reply = mServer.handler(context ? &*context : nullptr, request.body());
    } catch (const std::exception& e) {
      reply = MOXAuthoringService::Error(500, e.what());
    }
    Prepare(reply.status, std::move(reply.body), reply.retryAfterSeconds, mKeepAlive && !mServer.stopping, mVersion,
            std::move(reply.hold));
    // As much as the socket takes at once is sent now; the rest waits for it under the deadline.
    ErrorCode error;
    http::write(mSocket, *mSerializer, error);
    if (error == asio::error::would_block || error == asio::error::try_again) error = {};
    Send(error);
  }

  // A request that cannot be read on: answered, then the connection ends.
  void Fail(int iStatus, std::string_view iMessage, int iRetryAfter = 0) {
    mHold.Release();
    Answer(iStatus, ErrorBody(iMessage), iRetryAfter, false, mVersion ? mVersion : 11, {});
  }

  void Answer(int iStatus, std::string iBody, int iRetryAfter, bool iKeepAlive, unsigned iVersion,
              MOXAuthoringByteBudget::Hold iHold) {
    Prepare(iStatus, std::move(iBody), iRetryAfter, iKeepAlive, iVersion, std::move(iHold));
    Send({});
  }

  // Makes the answer ready to send.
  void Prepare(int iStatus, std::string iBody, int iRetryAfter, bool iKeepAlive, unsigned iVersion,
               MOXAuthoringByteBudget::Hold iHold) {
    mParser.reset();  // the body goes, and what it held of the budget with it
    mHold.Release();
    mAnswerHold = std::move(iHold);
    mAnswerKeepsAlive = iKeepAlive;
    mResponse.emplace(static_cast<http::status>(iStatus), iVersion);
    mResponse->set(http::field::content_type, "application/json");
    if (iRetryAfter > 0) mResponse->set(http::field::retry_after, std::to_string(iRetryAfter));
    mResponse->body() = std::move(iBody);
    mResponse->keep_alive(iKeepAlive);
    mResponse->prepare_payload();
    mSerializer.emplace(*mResponse);
    if (mServer.settings.logRequests) {
      // Method, path and status only: headers carry the security context.
      std::fprintf(stderr, "%s %s %d\n", mMethod.empty() ? "-" : mMethod.c_str(),
                   mTarget.empty() ? "-" : mTarget.c_str(), iStatus);
    }
  }

  // Sends what is left of the prepared answer; iError: sending it so far failed.
  void Send(ErrorCode iError) {
    mState = State::Writing;
    mTimedOut = false;
    if (iError || mSerializer->is_done()) return Sent(iError);
    Deadline(mServer.settings.transferTimeout, true);
    http::async_write(mSocket, *mSerializer, [self = shared_from_this()](ErrorCode iWriteError, std::size_t) {
      self->Sent(iWriteError);
    });
  }

  void Sent(ErrorCode iError) {
    mSerializer.reset();
    mResponse.reset();
    mAnswerHold.Release();
    mMethod.clear();
    mTarget.clear();
    if (iError || mState == State::Closing) return Close();
    if (mAnswerKeepsAlive && !mServer.stopping) return AwaitRequest();
    Linger();
  }

  // Ends sending, then reads and drops what the client still sends, briefly, before closing.
  void Linger() {
    mState = State::Closing;
    ErrorCode ignored;
    mSocket.shutdown(tcp::socket::shutdown_send, ignored);
    // At a stop, no client is expected to send on.
    NoDeadline();
    mTimerArmed = false;
    mTimer.expires_after(mServer.stopping ? std::chrono::milliseconds(100) : std::chrono::milliseconds(kLinger));
    mTimer.async_wait([self = shared_from_this()](ErrorCode iError) {
      if (!iError) self->Close();
    });
    Drain();
  }
  void Drain() {
    mDrain.resize(16384);
    mSocket.async_read_some(asio::buffer(mDrain), [self = shared_from_this()](ErrorCode iError, std::size_t iRead) {
      self->mDrained += iRead;
      if (iError || self->mDrained > kLingerBytes) return self->Close();
      self->Drain();
    });
  }

  // Sets the deadline of the step that starts now; when it passes, the step's wait ends. iAnswer:
  // the step is told of the time out (it answers 408); else the connection just ends. The timer is
  // set again only when the deadline comes sooner than it fires: a later deadline is looked at
  // when it fires, so a request costs one setting instead of one per step.
  void Deadline(std::chrono::milliseconds iAfter, bool iAnswer) {
    mTimedOut = false;
    mGraceGiven = false;
    mDeadline = std::chrono::steady_clock::now() + iAfter;
    mDeadlineAnswered = iAnswer;
    if (!mTimerArmed || mDeadline < mTimer.expiry()) Arm(mDeadline);
  }
  // The step that starts now has no deadline (the request is being handled).
  void NoDeadline() { mDeadline = std::chrono::steady_clock::time_point::max(); }

  void Arm(std::chrono::steady_clock::time_point iAt) {
    mTimerArmed = true;
    mTimer.expires_at(iAt);  // a wait under way ends as cancelled
    mTimer.async_wait([self = shared_from_this()](ErrorCode iError) {
      if (!iError) self->OnTimer();
    });
  }

  void OnTimer() {
    mTimerArmed = false;
    if (mState == State::Closing || mDeadline == std::chrono::steady_clock::time_point::max()) return;
    if (std::chrono::steady_clock::now() < mDeadline) return Arm(mDeadline);
    // The loop may have been busy with another connection's request while this one's bytes came:
    // what arrived is read first, once, before the deadline counts.
    if (!mGraceGiven && mState != State::Writing) {
      ErrorCode error;
      if (mSocket.available(error) > 0 && !error) {
        mGraceGiven = true;
        return Arm(std::chrono::steady_clock::now());
      }
    }
    if (!mDeadlineAnswered || mState == State::Writing) return Close();
    mTimedOut = true;
    ErrorCode ignored;
    mSocket.cancel(ignored);
  }

  void Close() {
    mState = State::Closing;
    ErrorCode ignored;
    mTimer.cancel();
    mSocket.shutdown(tcp::socket::shutdown_both, ignored);
    mSocket.close(ignored);
  }

  Impl& mServer;
  Impl::Loop& mLoop;
  tcp::socket mSocket;
  asio::steady_timer mTimer;
  beast::flat_buffer mBuffer;
  std::optional<http::request_parser<http::string_body>> mParser;
  std::optional<http::response<http::string_body>> mResponse;
  std::optional<http::response_serializer<http::string_body>> mSerializer;  // of mResponse
  MOXAuthoringByteBudget::Hold mHold;        // the body's share of the budget
  MOXAuthoringByteBudget::Hold mAnswerHold;  // the answer's
  std::vector<char> mDrain;
  std::size_t mDrained = 0;
  State mState = State::Idle;
  bool mTimedOut = false;
  bool mTimerArmed = false;
  bool mGraceGiven = false;  // the deadline passed with bytes waiting, and they were given a turn
  bool mDeadlineAnswered = false;
  std::chrono::steady_clock::time_point mDeadline = std::chrono::steady_clock::time_point::max();
  bool mKeepAlive = false;
  bool mAnswerKeepsAlive = false;
  unsigned mVersion = 0;
  std::string mMethod;
  std::string mTarget;
};

MOXAuthoringHttpServer::Impl::Loop& MOXAuthoringHttpServer::Impl::LeastLoaded() {
  // Searched from a moving start, so that loops equally loaded take turns.
  const std::size_t count = loops.size();
  const std::size_t start = nextLoop++ % count;
  Loop* least = loops[start].get();
  for (std::size_t i = 1; i < count && least->load > 0; ++i) {
    Loop* candidate = loops[(start + i) % count].get();
    if (candidate->load < least->load) least = candidate;
  }
  return *least;
}

void MOXAuthoringHttpServer::Impl::Accept() {
  // The socket is made on the context of the loop that will own it.
  Loop& target = LeastLoaded();
  acceptor.async_accept(target.io, [this, &target](ErrorCode iError, tcp::socket iSocket) {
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
    ++target.load;
    const bool refused = ++open > settings.maxConnections;
    auto connection = std::make_shared<Connection>(*this, target, std::move(iSocket));
    // Posted before any stop reaches the loop (both come from this thread, in order).
    asio::post(target.io, [connection = std::move(connection), refused] {
      if (refused) connection->Refuse();
      else connection->Start();
    });
    Accept();
  });
}

void MOXAuthoringHttpServer::Impl::StopLoop(Loop& iLoop) {
  // Copied: a connection that ends leaves the set.
  const std::vector<Connection*> waiting(iLoop.connections.begin(), iLoop.connections.end());
  for (Connection* connection : waiting) connection->StopIfWaiting();
  EndIfDone(iLoop);
}

MOXAuthoringHttpServer::MOXAuthoringHttpServer(Settings iSettings, Handler iHandler) : mImpl(std::make_unique<Impl>()) {
  mImpl->settings = std::move(iSettings);
  mImpl->handler = std::move(iHandler);
  if (mImpl->settings.loops == 0) mImpl->settings.loops = 1;
}

MOXAuthoringHttpServer::~MOXAuthoringHttpServer() = default;

bool MOXAuthoringHttpServer::Listen(std::string& oError) {
  // A descriptor per connection, plus the database's and the program's own.
  AllowOpenFiles(static_cast<rlim_t>(mImpl->settings.maxConnections) + 256);
  ErrorCode error;
  tcp::resolver resolver(mImpl->io);
  const auto endpoints = resolver.resolve(mImpl->settings.host, std::to_string(mImpl->settings.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service, error);
  if (error) {
    oError = "cannot listen on " + mImpl->settings.host + ": " + error.message();
    return false;
  }
  for (const auto& entry : endpoints) {
    ErrorCode attempt;
    tcp::acceptor& acceptor = mImpl->acceptor;
    acceptor.open(entry.endpoint().protocol(), attempt);
    // SO_REUSEADDR for quick restarts, and not SO_REUSEPORT, which would let a second server
    // bind the same port and take part of its connections.
    if (!attempt) acceptor.set_option(tcp::acceptor::reuse_address(true), attempt);
    if (!attempt) acceptor.bind(entry.endpoint(), attempt);
    if (!attempt) acceptor.listen(SOMAXCONN, attempt);
    if (!attempt) {
      mImpl->port = acceptor.local_endpoint().port();
      mImpl->loops.clear();
      for (std::size_t i = 0; i < mImpl->settings.loops; ++i) mImpl->loops.push_back(std::make_unique<Impl::Loop>());
      mImpl->Accept();
      return true;
    }
    error = attempt;
    ErrorCode ignored;
    acceptor.close(ignored);
  }
  oError = "cannot listen on " + mImpl->settings.host + ":" + std::to_string(mImpl->settings.port) + ": " +
           (error ? error.message() : std::string("no address"));
  return false;
}

int MOXAuthoringHttpServer::Port() const { return mImpl->port; }

void MOXAuthoringHttpServer::Run() {
  std::vector<std::thread> threads;
  threads.reserve(mImpl->loops.size());
  for (const auto& loop : mImpl->loops) threads.emplace_back([&io = loop->io] { io.run(); });
  mImpl->io.run();
  for (std::thread& thread : threads) thread.join();
}

void MOXAuthoringHttpServer::Stop() {
  asio::dispatch(mImpl->io, [impl = mImpl.get()] {
    if (impl->stopping) return;
    impl->stopping = true;
    ErrorCode ignored;
    impl->acceptor.close(ignored);
    impl->acceptPause.cancel();
    impl->keepRunning.reset();
    for (const auto& loop : impl->loops) asio::post(loop->io, [impl, &loop = *loop] { impl->StopLoop(loop); });
  });
}
