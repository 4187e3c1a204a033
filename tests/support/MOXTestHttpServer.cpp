#include "MOXTestHttpServer.h"
#include <httplib.h>
#include <rapidjson/document.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace {
// Lines the server library adds to a request itself; they were not sent.
bool IsServerNote(const std::string& iName) {
  for (const char* note : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
    if (iName == note) return true;
  return false;
}

// One accepted connection, read through a small buffer. A wait for readiness is cut into short
// slices so that a stopping server is noticed.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t iSocket, const std::atomic<bool>& iStopping, int iTimeoutMs)
      : mSocket(iSocket), mStopping(iStopping), mTimeoutMs(iTimeoutMs) {}

  // True when bytes (or the peer's close) can be read within iTimeoutMs; between requests
  // (iBetweenRequests) also false as soon as the server stops.
  bool WaitReadable(int iTimeoutMs, bool iBetweenRequests = false) const {
    if (mBegin < mEnd) return true;
    for (int waited = 0; waited < iTimeoutMs && !(iBetweenRequests && mStopping); waited += kSliceMs) {
      pollfd ready{mSocket, POLLIN, 0};
      const int polled = poll(&ready, 1, kSliceMs);
      if (polled > 0) return true;
      if (polled < 0 && errno != EINTR) return false;
    }
    return false;
  }

  bool is_readable() const override { return WaitReadable(mTimeoutMs); }
  bool is_writable() const override {
    pollfd ready{mSocket, POLLOUT, 0};
    return poll(&ready, 1, mTimeoutMs) > 0;
  }
  ssize_t read(char* oBytes, size_t iSize) override {
    if (mBegin == mEnd) {
      if (!WaitReadable(mTimeoutMs)) return -1;
      const ssize_t got = recv(mSocket, mBuffer, sizeof mBuffer, 0);
      if (got <= 0) return got;
      mBegin = 0;
      mEnd = static_cast<size_t>(got);
    }
    const size_t taken = std::min(iSize, mEnd - mBegin);
    std::copy(mBuffer + mBegin, mBuffer + mBegin + taken, oBytes);
    mBegin += taken;
    return static_cast<ssize_t>(taken);
  }
  ssize_t write(const char* iBytes, size_t iSize) override {
    if (!is_writable()) return -1;
    return send(mSocket, iBytes, iSize, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& oIp, int& oPort) const override { Address(getpeername, oIp, oPort); }
  void get_local_ip_and_port(std::string& oIp, int& oPort) const override { Address(getsockname, oIp, oPort); }
  socket_t socket() const override { return mSocket; }

 private:
  static constexpr int kSliceMs = 10;

  template <typename Query>
  void Address(Query iQuery, std::string& oIp, int& oPort) const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    oIp.clear();
    oPort = 0;
    if (iQuery(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) oIp = text;
    oPort = ntohs(address.sin_port);
  }

  socket_t mSocket;
  const std::atomic<bool>& mStopping;
  int mTimeoutMs;
  char mBuffer[4096];
  size_t mBegin = 0;
  size_t mEnd = 0;
};

// The library's own connection loop lets an idle kept-alive connection hold its worker, and with
// it the stop, until the keep-alive timeout; clients that pool connections (as the host's
// transport does) keep one open for as long as the process lives. This loop ends idle connections
// as soon as the server stops, and a request being answered still gets its answer.
class PromptlyStoppingServer final : public httplib::Server {
 public:
  // The library listens with a backlog of 5, too few for tests that connect many clients at once.
  void WidenBacklog() {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
  }

  void StopNow() {
    mStopping = true;
    stop();
  }

 private:
  bool process_and_close_socket(socket_t iSocket) override {
    {
      ConnectionStream stream(iSocket, mStopping, static_cast<int>(read_timeout_sec_ * 1000));
      const int idleMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
      for (size_t left = keep_alive_max_count_; left > 0 && stream.WaitReadable(idleMs, true); --left) {
        bool closed = false;
        if (!ProcessRequest(*this, stream, left == 1 || mStopping, closed) || closed) break;
      }
    }
    shutdown(iSocket, SHUT_RDWR);
    close(iSocket);
    return true;
  }

  // One request of the connection, in the library's own words: cpp-httplib 0.11 (bookworm) takes the
  // stream alone, later versions (trixie's 0.18) the addresses of both ends as well.
  template <class Server>
  static bool ProcessRequest(Server& ioServer, ConnectionStream& ioStream, bool iClose, bool& oClosed) {
    const auto setup = [](httplib::Request&) {};
    if constexpr (requires { ioServer.process_request(ioStream, iClose, oClosed, setup); }) {
      return ioServer.process_request(ioStream, iClose, oClosed, setup);
    } else {
      std::string remoteIp, localIp;
      int remotePort = 0, localPort = 0;
      ioStream.get_remote_ip_and_port(remoteIp, remotePort);
      ioStream.get_local_ip_and_port(localIp, localPort);
      return ioServer.process_request(ioStream, remoteIp, remotePort, localIp, localPort, iClose, oClosed, setup);
    }
  }

  std::atomic<bool> mStopping{false};
};
// A socket bound to iPort without listening: connections there are refused, and no server started
// elsewhere (on a port the system picks) can be given the port while it is held. -1 if not bound.
int HoldPort(int iPort) {
  const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (held < 0) return -1;
  const int yes = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (setsockopt(held, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) != 0 ||
      bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(held);
    return -1;
  }
  return held;
}
}  // namespace

struct MOXTestHttpServer::Impl {
  PromptlyStoppingServer server;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<Request> requests;
  Answer answer;
  Handler handler;
  bool stopped = false;
  int heldPort = -1;  // HoldPort() after the stop
};

std::string MOXTestHttpServer::Request::Header(const std::string& iName) const {
  for (const auto& [name, value] : Headers)
    if (strcasecmp(name.c_str(), iName.c_str()) == 0) return value;
  return {};
}

std::vector<MOXTestHttpServer::Request::Member> MOXTestHttpServer::Request::BodyMembers() const {
  rapidjson::Document document;
  document.Parse(Body.data(), Body.size());
  if (document.HasParseError() || !document.IsObject()) return {};
  std::vector<Member> members;
  for (const auto& member : document.GetObject()) {
    Member read;
    read.Name.assign(member.name.GetString(), member.name.GetStringLength());
    if (member.value.IsString()) {
      read.IsString = true;
      read.Text.assign(member.value.GetString(), member.value.GetStringLength());
    } else if (member.value.IsArray()) {
      for (const auto& item : member.value.GetArray()) {
        if (!item.IsString()) return {};
        read.Items.emplace_back(item.GetString(), item.GetStringLength());
      }
    } else {
      return {};
    }
    members.push_back(std::move(read));
  }
  return members;
}

std::vector<std::string> MOXTestHttpServer::Request::BodyMemberNames() const {
  std::vector<std::string> names;
  for (const Member& member : BodyMembers()) names.push_back(member.Name);
  return names;
}

std::string MOXTestHttpServer::Request::BodyString(const std::string& iName) const {
  for (const Member& member : BodyMembers())
    if (member.Name == iName && member.IsString) return member.Text;
  return {};
}

bool MOXTestHttpServer::Request::HasHeader(const std::string& iName) const {
  for (const auto& [name, value] : Headers)
    if (strcasecmp(name.c_str(), iName.c_str()) == 0) return true;
  return false;
}

MOXTestHttpServer::MOXTestHttpServer() : mImpl(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    Request recorded;
    recorded.Method = iRequest.method;
    recorded.Path = iRequest.path;
    for (const auto& [name, value] : iRequest.headers)
      if (!IsServerNote(name)) recorded.Headers.emplace_back(name, value);
    recorded.Body = iRequest.body;
    recorded.RemotePort = iRequest.remote_port;
    Answer answer;
    Handler handler;
    {
      std::lock_guard lock(mImpl->mutex);
      mImpl->requests.push_back(recorded);
      answer = mImpl->answer;
      handler = mImpl->handler;
    }
    if (handler) answer = handler(recorded);
    oResponse.status = answer.Status;
    for (const auto& [name, value] : answer.Headers) oResponse.set_header(name, value);
    oResponse.set_content(answer.Body, answer.ContentType.c_str());
  };
  mImpl->server.Post(".*", serve);
  mImpl->server.Put(".*", serve);
  mImpl->server.Get(".*", serve);
  mImpl->server.Delete(".*", serve);
  mImpl->server.Patch(".*", serve);
  // Every kept-alive connection holds a worker: enough of them for many clients at once.
  mImpl->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  mImpl->server.set_keep_alive_max_count(1000);
  // Kept-alive connections end when the server stops, so they may stay open as long as a slow
  // machine needs between the calls of a test that checks they are reused.
  mImpl->server.set_keep_alive_timeout(10);
  // A fresh port each time. The library's default SO_REUSEADDR could let two test servers of
  // parallel tests share one port; SO_REUSEPORT alone only lets Stop() hold the port afterwards
  // (a port the system picks is never one shared that way).
  mImpl->server.set_socket_options([](socket_t iSocket) {
    const int yes = 1;
    setsockopt(iSocket, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  });
  // The library writes an answer's head and body apart: without this, each answer waits for the
  // client's delayed acknowledgement.
  mImpl->server.set_tcp_nodelay(true);
  mPort = mImpl->server.bind_to_any_port("127.0.0.1");
  if (mPort <= 0) throw std::runtime_error("the test HTTP server could not bind a loopback port");
  mImpl->server.WidenBacklog();
  mImpl->thread = std::thread([this] { mImpl->server.listen_after_bind(); });
  // Stop() only ends a server that runs, so wait for the accept loop (bounded: about 10 s).
  for (int wait = 0; wait < 10000 && !mImpl->server.is_running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!mImpl->server.is_running()) throw std::runtime_error("the test HTTP server did not start");
}

MOXTestHttpServer::~MOXTestHttpServer() {
  Stop();
  if (mImpl->heldPort >= 0) close(mImpl->heldPort);
}

void MOXTestHttpServer::Stop() {
  {
    std::lock_guard lock(mImpl->mutex);
    if (mImpl->stopped) return;
    mImpl->stopped = true;
  }
  // Tests that stop the server expect nobody to answer at its address: keep the port from other
  // tests' servers.
  mImpl->heldPort = HoldPort(mPort);
  mImpl->server.StopNow();
  if (mImpl->thread.joinable()) mImpl->thread.join();
}

std::string MOXTestHttpServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(mPort); }

void MOXTestHttpServer::SetAnswer(Answer iAnswer) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->answer = std::move(iAnswer);
  mImpl->handler = nullptr;
}

void MOXTestHttpServer::SetAnswer(int iStatus, std::string iBody) {
  Answer answer;
  answer.Status = iStatus;
  answer.Body = std::move(iBody);
  SetAnswer(std::move(answer));
}

void MOXTestHttpServer::SetHandler(Handler iHandler) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->handler = std::move(iHandler);
}

std::vector<MOXTestHttpServer::Request> MOXTestHttpServer::Requests() const {
  std::lock_guard lock(mImpl->mutex);
  return mImpl->requests;
}

void MOXTestHttpServer::ClearRequests() {
  std::lock_guard lock(mImpl->mutex);
  mImpl->requests.clear();
}
