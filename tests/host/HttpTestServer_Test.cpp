#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include "MOXTestHttpServer.h"
#include "MOXTestSupport.h"

namespace {
// Binds a fresh socket to the loopback port with SO_REUSEADDR, as a server would; the bind's errno,
// or 0 when it succeeded.
int BindErrorOn(int iPort) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int error = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  close(probe);
  return error;
}

// Connects to the loopback port; the connect's errno, or 0 when it succeeded.
int ConnectErrorTo(int iPort) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int error = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  close(probe);
  return error;
}
}  // namespace

// Tests that stop their server rely on nobody answering there afterwards, even with other tests'
// servers starting in parallel.
TEST(HttpTestServer, KeepsItsPortFromOtherServersAfterItStops) {
  MOXTestHttpServer server;
  server.Stop();
  EXPECT_EQ(ConnectErrorTo(server.Port()), ECONNREFUSED);
  EXPECT_EQ(BindErrorOn(server.Port()), EADDRINUSE);
}
