// Bodies built to cost memory while they are read: the server program's peak memory stays a small
// multiple of the bytes it accepted, whatever the body holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MOXAuthoringServerProcess.h"
#include "MOXRawHttpConnection.h"
#include "MOXTestScratch.h"

namespace {
// The peak resident memory of a process, in bytes; 0 when unknown.
std::size_t PeakMemory(pid_t iPid) {
  std::ifstream status("/proc/" + std::to_string(iPid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}

int PortOf(const std::string& iUrl) { return std::atoi(iUrl.c_str() + iUrl.rfind(':') + 1); }

// Under ThreadSanitizer the server keeps shadow memory beside all it touches, several times what it
// holds: its peak says nothing there. The default and AddressSanitizer builds check the bound.
#if defined(__SANITIZE_THREAD__)
constexpr bool kPeakTellsTheCost = false;
#else
constexpr bool kPeakTellsTheCost = true;
#endif
}  // namespace

TEST(HostileBodies, DeepAndWideBodiesCostAboutWhatTheyWeigh) {
  const MOXTestScratch scratch("moxdq-bodies");
  ASSERT_FALSE(scratch.Path().empty());
  const std::string folder = scratch.Path().string();
  {
    MOXAuthoringServerProcess server(folder + "/authoring.sqlite");
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const std::size_t before = PeakMemory(server.Pid());
    if (before == 0) GTEST_SKIP() << "no /proc/PID/status to read the peak memory from";
    constexpr std::size_t kBody = std::size_t{32} << 20;
    std::string numbers = "{\"action\":\"print\",\"x\":[";
    while (numbers.size() < kBody) numbers += "0,";
    numbers += "0]}";
    const std::string bodies[] = {
        std::string(kBody, '['),  // nothing but openings
        numbers,                  // a value every two bytes
        "{\"action\":\"print\",\"x\":" + std::string(kBody / 2, '[') + std::string(kBody / 2, ']') + "}",
    };
    // Three at once, as the clients that got the former server killed sent them.
    std::vector<std::thread> clients;
    std::vector<int> statuses(3, 0);
    for (int i = 0; i < 3; ++i) {
      clients.emplace_back([&, i] {
        MOXRawHttpConnection connection(PortOf(server.Url()));
        connection.Send(MOXRawHttpConnection::Post(bodies[i]));
        statuses[static_cast<std::size_t>(i)] = connection.Read().status;
      });
    }
    for (auto& client : clients) client.join();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(statuses[static_cast<std::size_t>(i)], 400) << "body " << i;
    const std::size_t grown = PeakMemory(server.Pid()) - before;
    // What was accepted is 3 x 32 MiB; reading it in place costs it once, plus the socket's buffers.
    if (kPeakTellsTheCost) {
      EXPECT_LT(grown, 3 * kBody * 3) << "peak grew by " << (grown >> 20) << " MiB";
    }
    ::testing::Test::RecordProperty("peak_growth_mib", std::to_string(grown >> 20));
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
}
