#pragma once
// A loopback HTTP server in a child process of its own, so that the client side's process holds only
// the client and its memory figures count nothing of the server's. Either the reference authoring
// server (over an in-memory database unless told another), or a server that answers every POST with one fixed text (to
// time a reader without timing how the server builds its answer).
#include <string>
#include <sys/types.h>

class MOXBenchServer {
 public:
  // Throws std::runtime_error when the server does not start.
  // The user the reference server acts for: owner of what it creates.
  static constexpr const char* kOwner = "bench";
  MOXBenchServer();
  // The reference server over database iDatabase: a file, ":memory:" or a PostgreSQL URI.
  struct Over {
    std::string database;
  };
  explicit MOXBenchServer(const Over& iDatabase);
  explicit MOXBenchServer(const std::string& iFixedAnswer);
  ~MOXBenchServer();  // stops the server and waits for its process
  MOXBenchServer(const MOXBenchServer&) = delete;
  MOXBenchServer& operator=(const MOXBenchServer&) = delete;

  // "http://127.0.0.1:PORT"
  const std::string& Url() const noexcept { return mUrl; }

 private:
  // Runs iServe(readyPort, waitForStop) in the child; iServe reports the bound port (0: failed).
  template <class Serve>
  void Start(Serve&& iServe);

  pid_t mChild = -1;
  int mStop = -1;  // closing it tells the server's process to stop
  std::string mUrl;
};
