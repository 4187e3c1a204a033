// The reference server listens on the loopback address unless told otherwise: its socket, as the
// kernel lists it, is bound to 127.0.0.1 and not to every address of the machine.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "MOXAuthoringServer.h"

namespace {

// The local address (hex, as /proc/net/tcp writes it) of the listening TCP socket on iPort; empty
// when there is none.
std::string ListeningAddress(int iPort) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const std::size_t colon = local.find(':');
    if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
    if (std::stoi(local.substr(colon + 1), nullptr, 16) == iPort) return local.substr(0, colon);
  }
  return {};
}

TEST(SecurityBinding, ListensOnLoopbackOnlyByDefault) {
  MOXAuthoringServerOptions options;
  options.database = ":memory:";
  MOXAuthoringServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  if (!std::ifstream("/proc/net/tcp")) GTEST_SKIP() << "no /proc/net/tcp to read the socket from";
  EXPECT_EQ(ListeningAddress(server.Port()), "0100007F");  // 127.0.0.1, not 00000000
  EXPECT_EQ(server.Url().rfind("http://127.0.0.1:", 0), 0u);
}

}  // namespace
