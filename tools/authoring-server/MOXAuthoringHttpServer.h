#pragma once
// The HTTP/1.1 side of the server, event-driven: a few event loops, each on a thread of its own,
// share the connections, so idle and slow connections cost a few kilobytes each and never a thread.
// A connection stays on one loop, which reads, handles and answers its requests in order
// (pipelined requests included); one thread accepts and spreads connections over the loops.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringService.h"

class MOXAuthoringHttpServer {
 public:
  struct Settings {
    std::string host;
    int port = 0;
    std::string path;  // the one path served; any other is answered 404
    std::size_t loops = 1;  // event loops, each on a thread of its own
    std::size_t maxConnections = 0;
    std::size_t maxHeaderBytes = 0;
    std::size_t maxBodyBytes = 0;
    std::chrono::milliseconds headerTimeout{0};
    std::chrono::milliseconds idleTimeout{0};
    std::chrono::milliseconds transferTimeout{0};
    bool logRequests = false;
    MOXAuthoringByteBudget* budget = nullptr;  // bodies are held from it while read and handled
  };
  // Called on the connection's loop with the "SecurityContext" header (null when absent) and the body.
  using Handler = std::function<MOXAuthoringService::Reply(const std::string* iContext, std::string& ioBody)>;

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
