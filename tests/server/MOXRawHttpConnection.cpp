/*
 * Speaks HTTP/1.1 over a bare loopback socket, so that a test decides on every byte and on how the
 * bytes are split. Send writes to the socket, Fill moves what arrives into mPending, and Read cuts
 * one answer at a time from its front, leaving pipelined answers there for the next call. A
 * descriptor of -1 means there is no connection, and the methods check for it. Post and
 * PostChunked only compose request text, which the caller then sends whole or in pieces.
 */
#include "MOXRawHttpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "MOXAuthoringTestClient.h"

MOXRawHttpConnection::MOXRawHttpConnection(int iPort) {
  mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mFd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(mFd);
    mFd = -1;
    return;
  }
  // Without Nagle's algorithm, small pieces sent one after another are not held back to be merged
  // while earlier data awaits its acknowledgement.
  int yes = 1;
  ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

MOXRawHttpConnection::~MOXRawHttpConnection() {
  if (mFd >= 0) ::close(mFd);
}

bool MOXRawHttpConnection::Send(const std::string& iBytes) {
  std::size_t sent = 0;
  while (mFd >= 0 && sent < iBytes.size()) {
    // The kernel may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = ::send(mFd, iBytes.data() + sent, iBytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return mFd >= 0;
}

// Does at most one recv, so callers loop until they have enough. The deadline is a point in time,
// which keeps a server that trickles bytes from extending the total wait.
bool MOXRawHttpConnection::Fill(std::chrono::steady_clock::time_point iDeadline) {
  if (mFd < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(iDeadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd polled{mFd, POLLIN, 0};
  if (::poll(&polled, 1, static_cast<int>(left.count())) <= 0) return false;
  char chunk[65536];
  const ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  mPending.append(chunk, static_cast<std::size_t>(n));
  return true;
}

MOXRawHttpAnswer MOXRawHttpConnection::Read(std::chrono::milliseconds iPatience) {
  const auto deadline = std::chrono::steady_clock::now() + iPatience;
  std::size_t end;
  while ((end = mPending.find("\r\n\r\n")) == std::string::npos) {
    if (!Fill(deadline)) return {};
  }
  MOXRawHttpAnswer answer;
  // Keeps the CR LF of the last header line, so that every line in head has an end for the search
  // below to find.
  const std::string head = mPending.substr(0, end + 2);
  // Twelve characters are the least that hold a status: in "HTTP/1.1 200" the code starts at
  // offset 9.
  if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) return {};
  answer.status = std::atoi(head.c_str() + 9);
  std::size_t line = head.find("\r\n") + 2;
  while (line < head.size()) {
    const std::size_t next = head.find("\r\n", line);
    const std::string field = head.substr(line, next - line);
    const std::size_t colon = field.find(':');
    if (colon != std::string::npos) {
      std::string name = field.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::size_t valueStart = colon + 1;
      while (valueStart < field.size() && field[valueStart] == ' ') ++valueStart;
      // A repeated header keeps its last value only.
      answer.headers[name] = field.substr(valueStart);
    }
    line = next + 2;
  }
  // From here the head is consumed; if the body then fails to arrive in time, its partial bytes
  // stay in mPending.
  mPending.erase(0, end + 4);
  const auto length = answer.headers.find("content-length");
  const std::size_t size = length == answer.headers.end() ? 0 : std::strtoull(length->second.c_str(), nullptr, 10);
  while (mPending.size() < size) {
    if (!Fill(deadline)) return {};
  }
  answer.body = mPending.substr(0, size);
  mPending.erase(0, size);
  return answer;
}

// Reads and drops whatever still arrives until recv reports the end or an error, both of which
// count as closed. What it drops does not reach mPending, so answers of interest must be read
// before.
bool MOXRawHttpConnection::ClosesWithin(std::chrono::milliseconds iPatience) {
  const auto deadline = std::chrono::steady_clock::now() + iPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (mFd < 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd polled{mFd, POLLIN, 0};
    // The wait is at least 1 ms, as a remainder below that would round down to 0 and make the loop
    // spin.
    if (::poll(&polled, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
    if (n <= 0) return true;
  }
  return false;
}

void MOXRawHttpConnection::Reset() {
  if (mFd < 0) return;
  // Lingering switched on with a time of zero makes close discard unsent data and send a reset.
  const linger abrupt{1, 0};
  ::setsockopt(mFd, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  ::close(mFd);
  mFd = -1;
}

std::string MOXRawHttpConnection::PostChunked(const std::vector<std::string>& iChunks, const std::string& iExtension,
                                              const std::string& iTrailer) {
  std::string request = "POST /kpi/designquality/authoring HTTP/1.1\r\nHost: 127.0.0.1\r\nSecurityContext: " +
                        std::string(MOXAuthoringTestClient::kContext) +
                        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const std::string& chunk : iChunks) {
    char size[20];
    // Chunk sizes are hexadecimal: 26 bytes are announced as "1a". An empty chunk would be
    // announced as 0, which ends the body.
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    request += size + iExtension + "\r\n" + chunk + "\r\n";
  }
  return request + "0\r\n" + iTrailer + "\r\n";
}

std::string MOXRawHttpConnection::Post(const std::string& iBody, const std::string& iExtraHeaders) {
  return "POST /kpi/designquality/authoring HTTP/1.1\r\nHost: 127.0.0.1\r\nSecurityContext: " +
         std::string(MOXAuthoringTestClient::kContext) + "\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(iBody.size()) + "\r\n" + iExtraHeaders + "\r\n" + iBody;
}
