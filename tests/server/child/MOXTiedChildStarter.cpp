// Started by the test of the test support's children: starts one child the way tests do, from a
// thread that ends right after, says "started", then waits to be killed. What it starts:
//   program FOLDER    sleep, through MOXChildProcess
//   server FOLDER     the reference server, through MOXAuthoringServerProcess
//   haproxy FOLDER    the balancer, through MOXHaproxyProcess
//   postgres FOLDER   a PostgreSQL cluster, through MOXPostgresCluster
// When that cannot be started here: "missing: WHY" and exit 77. The handles live until the process
// ends, so that only its end can end the children.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MOXAuthoringServerProcess.h"
#include "MOXChildProcess.h"
#include "MOXHaproxyProcess.h"
#include "MOXPostgresCluster.h"

namespace {

constexpr int kMissing = 77;

std::unique_ptr<MOXRunningChild> sProgram;
std::unique_ptr<MOXAuthoringServerProcess> sServer;
std::unique_ptr<MOXHaproxyProcess> sBalancer;
std::unique_ptr<MOXPostgresCluster> sCluster;

// Starts the child; empty when it runs, else why not.
std::string StartChild(const std::string& iKind, const std::string& iFolder) {
  std::string error;
  if (iKind == "program") {
    sProgram = std::make_unique<MOXRunningChild>(MOXChildProcess("sleep", {"600"}).Input(MOXChildProcess::Stream::Null).Start());
    return {};
  }
  if (iKind == "server") {
    sServer = std::make_unique<MOXAuthoringServerProcess>(iFolder + "/results.sqlite");
    return sServer->Start(error) ? std::string() : error;
  }
  if (iKind == "haproxy") {
    // Nothing behind it: it listens all the same.
    sBalancer = std::make_unique<MOXHaproxyProcess>(std::vector<std::string>{"127.0.0.1:9"});
    return sBalancer->Start(error) ? std::string() : "haproxy: " + error;
  }
  if (iKind == "postgres") {
    sCluster = std::make_unique<MOXPostgresCluster>();
    return sCluster->Start(error) ? std::string() : error;
  }
  return "no such kind of child: " + iKind;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s program|server|haproxy|postgres FOLDER\n", argv[0]);
    return 2;
  }
  std::string error;
  std::thread starting([&] { error = StartChild(argv[1], argv[2]); });
  starting.join();
  if (!error.empty()) {
    std::printf("missing: %s\n", error.c_str());
    return kMissing;
  }
  std::printf("started\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
