#include "MOXAuthoringHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// The local port of a socket, or 0 for anything else.
int LocalPort(int iDescriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(iDescriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return 0;
}
}  // namespace

void MOXAuthoringHttpServer::WidenBacklog() {
  // Listening again on a listening socket only changes its backlog.
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

void MOXAuthoringHttpServer::StopAndCloseConnections(int iPort) {
  stop();
  if (iPort <= 0) return;
  // The library keeps its accepted sockets to itself; after the stop, the only sockets of this
  // process whose local port is ours are those connections (client sockets have ports of their own).
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long descriptor = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '\0') continue;
    if (LocalPort(static_cast<int>(descriptor)) == iPort) shutdown(static_cast<int>(descriptor), SHUT_RD);
  }
}
