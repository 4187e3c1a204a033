/*
 * Runs an HTTP server in a forked child and gives the parent its URL. Both kinds of server go
 * through Start, which passes them two callbacks: one reports the bound port over a pipe, the
 * other blocks until the parent closes a second pipe. The constructor returns only after a port
 * has arrived, and the destructor closes the stop pipe and reaps the child.
 */
#include "MOXBenchServer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <stdexcept>
#include <thread>
#include "MOXAuthoringServer.h"

MOXBenchServer::MOXBenchServer() : MOXBenchServer(Over{":memory:"}) {}

MOXBenchServer::MOXBenchServer(const Over& iDatabase) {
  Start([&iDatabase](auto&& iReady, auto&& iWait) {
    MOXAuthoringServerOptions options;
    options.database = iDatabase.database;
    options.owner = kOwner;
    options.maxBodyBytes = std::size_t{256} << 20;
    MOXAuthoringServer server(options);
    std::string error;
    if (!iReady(server.Start(error) ? server.Port() : 0)) return;
    iWait();
    server.Stop();
  });
}

MOXBenchServer::MOXBenchServer(const std::string& iFixedAnswer) {
  Start([&iFixedAnswer](auto&& iReady, auto&& iWait) {
    httplib::Server server;
    // Without these, kept-alive requests stall on Nagle's algorithm and connections are dropped.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100000);
    server.set_payload_max_length(std::size_t{64} << 20);
    server.Post(".*", [&iFixedAnswer](const httplib::Request&, httplib::Response& oResponse) {
      oResponse.set_content(iFixedAnswer, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&server] { server.listen_after_bind(); });
    if (iReady(port > 0 ? port : 0)) iWait();
    server.stop();
    listener.join();
  });
}

template <class Serve>
void MOXBenchServer::Start(Serve&& iServe) {
  int readyPipe[2];
  int stopPipe[2];
  if (pipe(readyPipe) != 0) throw std::runtime_error("no pipe");
  if (pipe(stopPipe) != 0) {
    close(readyPipe[0]);
    close(readyPipe[1]);
    throw std::runtime_error("no pipe");
  }
  mChild = fork();
  if (mChild < 0) throw std::runtime_error("no fork");
  if (mChild == 0) {
    close(readyPipe[0]);
    // The child must drop its own copy of the write end, or its wait below would never see the end
    // of the pipe.
    close(stopPipe[1]);
    const auto ready = [&](int iPort) {
      const bool sent = write(readyPipe[1], &iPort, sizeof iPort) == sizeof iPort;
      close(readyPipe[1]);
      // False for port 0 tells iServe to skip the wait and clean up.
      return sent && iPort != 0;
    };
    const auto wait = [&] {
      char ignored;
      while (read(stopPipe[0], &ignored, 1) > 0) {
      }
    };
    iServe(ready, wait);
    _exit(0);
  }
  // With this copy closed, a child that dies before reporting ends the read below instead of
  // blocking it.
  close(readyPipe[1]);
  close(stopPipe[0]);
  mStop = stopPipe[1];
  int port = 0;
  const bool got = read(readyPipe[0], &port, sizeof port) == sizeof port;
  close(readyPipe[0]);
  if (!got || port == 0) {
    // The destructor does not run when a constructor throws, so the pipe and the child are
    // released here.
    close(mStop);
    waitpid(mChild, nullptr, 0);
    throw std::runtime_error("the authoring server did not start");
  }
  mUrl = "http://127.0.0.1:" + std::to_string(port);
}

MOXBenchServer::~MOXBenchServer() {
  // Closing comes first: the child exits only after this, so waiting before it would block.
  close(mStop);
  waitpid(mChild, nullptr, 0);
}
