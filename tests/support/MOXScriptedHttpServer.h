#pragma once
// A loopback HTTP server that misbehaves on purpose, for fault tests. It reads each request whole
// (headers and a Content-Length body), then does what the script says: write raw bytes (any status
// line, headers and body, well formed or not), write nothing and hold the connection until the server
// stops, and keep or close the connection afterwards. It serves many connections at once.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class MOXScriptedHttpServer {
 public:
  struct Incoming {
    int Number = 0;              // from 1, over all connections
    int Connection = 0;          // from 1, in the order they were accepted
    int NumberOnConnection = 0;  // from 1 on each connection
    std::string Text;            // the request as received
  };
  struct Step {
    std::string Bytes;   // written as they stand; may be empty
    bool Close = false;  // close the connection once written
    bool Hold = false;   // write nothing and keep the connection open until the server stops
  };
  using Script = std::function<Step(const Incoming&)>;

  explicit MOXScriptedHttpServer(Script iScript);
  ~MOXScriptedHttpServer();
  MOXScriptedHttpServer(const MOXScriptedHttpServer&) = delete;
  MOXScriptedHttpServer& operator=(const MOXScriptedHttpServer&) = delete;

  int Port() const noexcept { return mPort; }
  std::string BaseURL() const;  // "http://127.0.0.1:PORT"
  int Requests() const noexcept { return mRequests; }
  int Connections() const noexcept { return mConnections; }

  // A well-formed answer with a Content-Length; iHeaders are extra lines, each ending in CRLF.
  static std::string Answer(int iStatus, const std::string& iBody, const std::string& iHeaders = "");
  // A loopback port that nothing listens on at the moment of the call.
  static int UnusedPort();

 private:
  void Run();

  Script mScript;
  int mListener = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mRequests{0};
  std::atomic<int> mConnections{0};
  std::thread mThread;
};
