/*
 * One background thread polls the listener and the accepted connections, gathers each connection's
 * bytes until a whole request is there, and passes it to the script, whose step decides what is
 * written and whether the connection is held or closed. The script runs on that thread, so a slow
 * one delays every connection. The connection list is local to the loop; the stop flag and the
 * counters are atomic because the test's thread uses them too.
 */
#include "MOXScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {
// Bounds how long an idle loop takes to notice mStop, and so how long the destructor waits in
// join.
constexpr int kPollMs = 20;

int ListenOnLoopback(int& oPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays 0, so the system picks a free one; getsockname then reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  oPort = ntohs(address.sin_port);
  return fd;
}

bool WriteAll(int iFd, const std::string& iBytes) {
  std::size_t sent = 0;
  while (sent < iBytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer's early
    // close into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(iFd, iBytes.data() + sent, iBytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Length of the first whole request in iBuffer, or 0 while it is incomplete.
std::size_t WholeRequest(const std::string& iBuffer) {
  const std::size_t headerEnd = iBuffer.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return 0;
  std::size_t bodyLength = 0;
  std::string lower = iBuffer.substr(0, headerEnd);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
    // 17 is the length of "\r\ncontent-length:"; strtoull skips the blanks after it.
    bodyLength = std::strtoull(lower.c_str() + at + 17, nullptr, 10);
  }
  // With "POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", headerEnd is 34 and the total 34 + 4 +
  // 2 = 40.
  const std::size_t total = headerEnd + 4 + bodyLength;
  return iBuffer.size() >= total ? total : 0;
}

struct Connection {
  int fd = -1;
  int number = 0;
  int requests = 0;
  bool held = false;
  std::string buffer;
};
}  // namespace

MOXScriptedHttpServer::MOXScriptedHttpServer(Script iScript) : mScript(std::move(iScript)) {
  mListener = ListenOnLoopback(mPort);
  mThread = std::thread([this] { Run(); });
}

MOXScriptedHttpServer::~MOXScriptedHttpServer() {
  mStop = true;
  mThread.join();
  ::close(mListener);
}

std::string MOXScriptedHttpServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(mPort); }

std::string MOXScriptedHttpServer::Answer(int iStatus, const std::string& iBody, const std::string& iHeaders) {
  return "HTTP/1.1 " + std::to_string(iStatus) + " Scripted\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(iBody.size()) + "\r\n" + iHeaders + "\r\n" + iBody;
}

int MOXScriptedHttpServer::UnusedPort() {
  int port = 0;
  ::close(ListenOnLoopback(port));
  return port;
}

void MOXScriptedHttpServer::Run() {
  std::vector<Connection> connections;
  while (!mStop) {
    std::vector<pollfd> polled{{mListener, POLLIN, 0}};
    for (const Connection& c : connections) polled.push_back({c.fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), kPollMs) <= 0) continue;
    if (polled[0].revents & POLLIN) {
      const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) connections.push_back({fd, ++mConnections, 0, false, {}});
    }
    // Closing waits until after the scan: erasing at once would shift the connections that the
    // index i - 1 relies on.
    std::vector<int> closing;
    // polled[0] is the listener, so entry i belongs to connection i - 1. A connection accepted in
    // this round sits past the polled range and is first read in the next.
    for (std::size_t i = 1; i < polled.size(); ++i) {
      if (!(polled[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Connection& c = connections[i - 1];
      char chunk[65536];
      const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closing.push_back(c.fd);
        continue;
      }
      // A held connection is still read, so that the peer's close is noticed, but its bytes are
      // dropped.
      if (c.held) continue;
      c.buffer.append(chunk, static_cast<std::size_t>(n));
      // One read may bring several requests; they are answered in order until the rest is
      // incomplete or a step holds or closes.
      while (const std::size_t length = WholeRequest(c.buffer)) {
        Incoming incoming{++mRequests, c.number, ++c.requests, c.buffer.substr(0, length)};
        c.buffer.erase(0, length);
        const Step step = mScript(incoming);
        if (step.Hold) {
          c.held = true;
          break;
        }
        if (!WriteAll(c.fd, step.Bytes) || step.Close) {
          closing.push_back(c.fd);
          break;
        }
      }
    }
    for (int fd : closing) {
      ::close(fd);
      std::erase_if(connections, [fd](const Connection& c) { return c.fd == fd; });
    }
  }
  for (const Connection& c : connections) ::close(c.fd);
}
