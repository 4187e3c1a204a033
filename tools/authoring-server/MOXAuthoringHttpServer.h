#pragma once
// The HTTP/1.1 side of the server, event-driven: a few event loops, each on a thread of its own,
// share the connections, so idle and slow connections cost a few kilobytes each and never a thread.
// A connection stays on one loop, which reads, handles and answers its requests in order
// (pipelined requests included); one thread accepts and spreads connections over the loops. The
// server reads each request whole within its limits and gives it to the handler, which routes it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringHttpExchange.h"

class MOXAuthoringHttpServer {
 public:
  struct Settings {
    std::string host;
    int port = 0;
    std::size_t loops = 1;  // event loops, each on a thread of its own
    std::size_t maxConnections = 0;
    std::size_t maxHeaderBytes = 0;
    std::size_t maxBodyBytes = 0;
    std::chrono::milliseconds headerTimeout{0};
    std::chrono::milliseconds idleTimeout{0};
    std::chrono::milliseconds transferTimeout{0};
    bool logRequests = false;
    // What requests hold while read and handled (their bytes as they arrive, never as announced);
    // none: unbounded.
    MOXAuthoringByteBudget* budget = nullptr;
    // Makes what a handler threw fit for the server's log (masks the secrets it may quote); none:
    // logged as it is. Escaped for a terminal after.
    std::function<std::string(std::string_view)> logged;
  };
  // Called on the connection's loop for each request read whole. What it throws is answered 500 with
  // a fixed message (the client learns nothing of the server's inside); what it said goes to stderr.
  using Handler = std::function<MOXAuthoringHttpReply(MOXAuthoringHttpRequest& ioRequest)>;

  MOXAuthoringHttpServer(Settings iSettings, Handler iHandler);
  ~MOXAuthoringHttpServer();
  MOXAuthoringHttpServer(const MOXAuthoringHttpServer&) = delete;
  MOXAuthoringHttpServer& operator=(const MOXAuthoringHttpServer&) = delete;

  // Binds and listens. False, with a reason, when it cannot.
  bool Listen(std::string& oError);
  int Port() const;
  // Serves until Stop; run it on a thread of its own.
  void Run();
  // Stops accepting and ends idle and half-read connections at once; requests being handled
  // still get their answers, then Run returns. Safe from any thread, more than once.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};
