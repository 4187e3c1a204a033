#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include "MOXTestHttpServer.h"
#include "MOXTestSupport.h"

namespace {
// What a probe socket made for the loopback port did: the errno of iCall (bind or connect), or 0
// when it succeeded. iReuse: SO_REUSEADDR first, as a server sets it.
template <class Call>
int ProbeError(int iPort, bool iReuse, Call iCall) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  if (iReuse) setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(iPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int error = iCall(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  close(probe);
  return error;
}

// Binds a fresh socket to the loopback port as a server would.
int BindErrorOn(int iPort) { return ProbeError(iPort, true, ::bind); }

// Connects to the loopback port.
int ConnectErrorTo(int iPort) { return ProbeError(iPort, false, ::connect); }
}  // namespace

// Tests that stop their server rely on nobody answering there afterwards, even with other tests'
// servers starting in parallel.
TEST(HttpTestServer, KeepsItsPortFromOtherServersAfterItStops) {
  MOXTestHttpServer server;
  server.Stop();
  EXPECT_EQ(ConnectErrorTo(server.Port()), ECONNREFUSED);
  EXPECT_EQ(BindErrorOn(server.Port()), EADDRINUSE);
}
