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

#include "MOXAuthoringHttpRequestParser.h"
#include "MOXAuthoringService.h"
#include "MOXTextEscape.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {
// A refused or ended connection is read and dropped for this long after the last answer, whatever
// it sends, so that the client reads the answer instead of a reset for the bytes it sent meanwhile.
constexpr auto kLinger = std::chrono::seconds(2);
// A connection waiting for its next request reads into a buffer of this size; a larger one is given
// back, and held from the budget while it lives.
constexpr std::size_t kKeptBufferBytes = 4096;
// A body is read this much at a time.
constexpr std::size_t kReadBytes = 16384;
constexpr std::string_view kBusy = "the server holds as many requests and answers as it may; ask again shortly";
constexpr std::string_view kFailed = "the server failed to handle the request; its log says why";

// Raises the soft limit of open files towards iWanted (within the hard limit): each connection is one.
void AllowOpenFiles(rlim_t iWanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= iWanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? iWanted : std::min(iWanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::string ErrorBody(std::string_view iMessage) { return MOXAuthoringService::Error(0, iMessage).body; }

// Runs iIo until it has no more work. What a handler throws ends that handler's connection (its
// owner goes with the handler), never the process.
void RunGuarded(asio::io_context& iIo) {
  for (;;) {
    try {
      iIo.run();
      return;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "a connection ended on an unexpected error: %s\n",
                   MOXTextEscape::ForTerminal(e.what()).c_str());
    } catch (...) {
      std::fprintf(stderr, "a connection ended on an unexpected error\n");
    }
  }
}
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
    // Makes the loop's reactor (three descriptors) with the loop, so that the server's descriptors
    // are all there from the start and only connections come and go.
    asio::steady_timer reactor{io};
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
      : mServer(iServer), mLoop(iLoop), mSocket(std::move(iSocket)), mTimer(iLoop.io),
        mBufferHold(iServer.settings.budget) {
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
    Answer(ErrorReply(503, "the server has as many connections as it may; ask again shortly", 1), false, 11);
  }

 private:
  enum class State { Idle, ReadingHeader, ReadingBody, Handling, Writing, Closing };

  // Waits for the first byte of the next request, for the idle timeout at most.
  void AwaitRequest() {
    mState = State::Idle;
    if (mBuffer.size() > 0) {
      // A pipelined request is here already. Posted: the loop's other connections get their turn,
      // and a long pipeline never deepens the stack.
      return asio::post(mSocket.get_executor(), [self = shared_from_this()] {
        if (self->mState == State::Idle) self->StartRequest();
      });
    }
    if (mBuffer.capacity() > kKeptBufferBytes) {
      mBuffer.shrink_to_fit();
      mBufferHold.ShrinkTo(0);
    }
    Deadline(mServer.settings.idleTimeout, false);
    // A read, not a wait for readiness: it takes at once what is there already, and a request of a
    // few kilobytes comes in one read.
    mSocket.async_read_some(mBuffer.prepare(kKeptBufferBytes),
                            [self = shared_from_this()](ErrorCode iError, std::size_t iRead) {
                              if (iError || self->mState == State::Closing) return self->Close();
                              self->mBuffer.commit(iRead);
                              self->StartRequest();
                            });
  }

  void StartRequest() {
    mState = State::ReadingHeader;
    mParser.emplace(mServer.settings.maxHeaderBytes, mServer.settings.maxBodyBytes, mServer.settings.budget);
    Deadline(mServer.settings.headerTimeout, true);
    Parse();
  }

  // Parses what the buffer holds, then reads on, handles the request or refuses it.
  void Parse() {
    while (mBuffer.size() > 0) {
      ErrorCode error;
      std::size_t taken = 0;
      try {
        const auto bytes = mBuffer.data();
        taken = mParser->Feed(std::string_view(static_cast<const char*>(bytes.data()), bytes.size()), error);
      } catch (const std::exception&) {
        return Fail(ErrorReply(500, "the server could not read the request", 0));
      }
      mBuffer.consume(taken);
      if (error == http::error::need_more) break;
      if (error) return Fail(Refusal(error));
      if (mState == State::ReadingHeader && mParser->is_header_done()) return OnHeader();
      if (mParser->is_done()) return Handle();
    }
    ReadMore();
  }

  void ReadMore() {
    // What the parser has not taken yet is a header, a chunk line or a trailer, which the header
    // limit bounds.
    const std::size_t most = mServer.settings.maxHeaderBytes + kReadBytes;
    if (mBuffer.size() >= most) return Fail(Refusal(http::error::header_limit));
    const std::size_t wanted =
        std::min(mState == State::ReadingHeader ? kKeptBufferBytes : kReadBytes, most - mBuffer.size());
    const auto room = mBuffer.prepare(wanted);
    // A buffer larger than a waiting connection's is held from the budget.
    if (mBuffer.capacity() > kKeptBufferBytes + mBufferHold.Bytes() &&
        !mBufferHold.Grow(mBuffer.capacity() - kKeptBufferBytes - mBufferHold.Bytes())) {
      return Fail(ErrorReply(503, kBusy, 1));
    }
    mSocket.async_read_some(room, [self = shared_from_this()](ErrorCode iError, std::size_t iRead) {
      self->OnRead(iError, iRead);
    });
  }

  void OnRead(ErrorCode iError, std::size_t iRead) {
    if (mState == State::Closing) return Close();
    if (mTimedOut) {
      return Fail(ErrorReply(408, mState == State::ReadingHeader ? "the request's header did not arrive in time"
                                                                   : "the request's body did not arrive in time",
                             0));
    }
    // The client ended or half-ended its side: a request begun is answered that it was cut.
    if (iError == asio::error::eof) {
      if (mState == State::ReadingHeader && !mParser->got_some() && mBuffer.size() == 0) return Close();
      return Fail(Refusal(http::error::partial_message));
    }
    if (iError) return Close();
    mBuffer.commit(iRead);
    Parse();
  }

  void OnHeader() {
    mState = State::ReadingBody;
    mVersion = mParser->Version();
    mKeepAlive = mParser->keep_alive() && !mParser->EndsConnection();
    mMethod = std::string(mParser->Method());
    mTarget = std::string(mParser->Target());
    const std::string* expect = mParser->Field("Expect");
    if (expect && beast::iequals(*expect, "100-continue") && !mParser->is_done()) {
      // The client waits to learn whether to send the body: a body that would not fit now is
      // refused before it is sent.
      const auto length = mParser->content_length();
      if (length && mServer.settings.budget && !mServer.settings.budget->Fits(static_cast<std::size_t>(*length))) {
        return Fail(ErrorReply(503, kBusy, 1));
      }
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      Deadline(mServer.settings.transferTimeout, true);
      return asio::async_write(mSocket, asio::buffer(kContinue.data(), kContinue.size()),
                               [self = shared_from_this()](ErrorCode iWriteError, std::size_t) {
                                 if (iWriteError || self->mState == State::Closing) return self->Close();
                                 self->Parse();
                               });
    }
    if (mParser->is_done()) return Handle();
    Deadline(mServer.settings.transferTimeout, true);
    Parse();
  }

  void Handle() {
    NoDeadline();
    mState = State::Handling;
    // Handled here, on the connection's own loop: no other thread is woken for it.
    MOXAuthoringHttpReply reply;
    try {
      MOXAuthoringHttpRequest request = mParser->Request();
      reply = mServer.handler(request);
    } catch (const std::exception& e) {
      LogFailure(e.what());
      reply = ErrorReply(500, kFailed, 0);
    } catch (...) {
      LogFailure("an exception of no known kind");
      reply = ErrorReply(500, kFailed, 0);
    }
    const bool keepAlive = mKeepAlive && !reply.close && !mServer.stopping;
    Prepare(std::move(reply), keepAlive, mVersion);
    // As much as the socket takes at once is sent now; the rest waits for it under the deadline.
    ErrorCode error;
    http::write(mSocket, *mSerializer, error);
    if (error == asio::error::would_block || error == asio::error::try_again) error = {};
    Send(error);
  }

  // The request's method and path and what its handler threw, on one line of stderr, whether or not
  // requests are logged.
  void LogFailure(std::string_view iWhat) const {
    const std::string what = mServer.settings.logged ? mServer.settings.logged(iWhat) : std::string(iWhat);
    std::fprintf(stderr, "%s %s failed (answered 500): %s\n", MOXTextEscape::ForTerminal(mMethod).c_str(),
                 MOXTextEscape::ForTerminal(mTarget).c_str(), MOXTextEscape::ForTerminal(what).c_str());
  }

  MOXAuthoringHttpReply Refusal(const ErrorCode& iError) const {
    const auto refusal = mParser->Refused(iError);
    return ErrorReply(refusal.status, refusal.message, refusal.retryAfterSeconds);
  }

  static MOXAuthoringHttpReply ErrorReply(int iStatus, std::string_view iMessage, int iRetryAfter) {
    MOXAuthoringHttpReply reply;
    reply.status = iStatus;
    reply.body = ErrorBody(iMessage);
    if (iRetryAfter > 0) reply.headers.emplace_back("Retry-After", std::to_string(iRetryAfter));
    return reply;
  }

  // A request that cannot be read on: answered, then the connection ends; what follows its bytes is
  // never read as a request.
  void Fail(MOXAuthoringHttpReply iReply) {
    mBuffer.consume(mBuffer.size());
    Answer(std::move(iReply), false, mVersion ? mVersion : 11);
  }

  void Answer(MOXAuthoringHttpReply iReply, bool iKeepAlive, unsigned iVersion) {
    Prepare(std::move(iReply), iKeepAlive, iVersion);
    Send({});
  }

  // Makes the answer ready to send.
  void Prepare(MOXAuthoringHttpReply iReply, bool iKeepAlive, unsigned iVersion) {
    mParser.reset();  // the body goes, and what it held of the budget with it
    mAnswerKeepsAlive = iKeepAlive;
    try {
      Respond(iReply, iKeepAlive, iVersion);
    } catch (const std::exception&) {
      // Header fields a reply cannot carry.
      iReply = ErrorReply(500, "the answer could not be made", 0);
      mAnswerKeepsAlive = false;
      Respond(iReply, false, iVersion);
    }
    mAnswerHold = std::move(iReply.hold);
    mSerializer.emplace(*mResponse);
    if (mServer.settings.logRequests) {
      // Method, path and status only: headers carry the security context. The method and path are
      // the client's bytes, escaped so that they stay on their line and cannot steer a terminal.
      const std::string method = mMethod.empty() ? "-" : MOXTextEscape::ForTerminal(mMethod);
      const std::string target = mTarget.empty() ? "-" : MOXTextEscape::ForTerminal(mTarget);
      std::fprintf(stderr, "%s %s %d\n", method.c_str(), target.c_str(), iReply.status);
    }
  }

  void Respond(MOXAuthoringHttpReply& ioReply, bool iKeepAlive, unsigned iVersion) {
    mResponse.emplace(static_cast<http::status>(ioReply.status), iVersion);
    mResponse->set(http::field::content_type, ioReply.contentType);
    for (const auto& [name, value] : ioReply.headers) mResponse->insert(name, value);
    mResponse->body() = std::move(ioReply.body);
    mResponse->keep_alive(iKeepAlive);
    mResponse->prepare_payload();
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
    mSocket.async_read_some(asio::buffer(mDrain), [self = shared_from_this()](ErrorCode iError, std::size_t) {
      if (iError) return self->Close();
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
  MOXAuthoringByteBudget::Hold mBufferHold;  // what mBuffer holds beyond kKeptBufferBytes
  std::optional<MOXAuthoringHttpRequestParser> mParser;
  std::optional<http::response<http::string_body>> mResponse;
  std::optional<http::response_serializer<http::string_body>> mSerializer;  // of mResponse
  MOXAuthoringByteBudget::Hold mAnswerHold;  // the answer's share of the budget
  std::vector<char> mDrain;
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
  for (const auto& loop : mImpl->loops) threads.emplace_back([&io = loop->io] { RunGuarded(io); });
  RunGuarded(mImpl->io);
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
