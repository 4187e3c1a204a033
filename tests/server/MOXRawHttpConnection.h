#pragma once
// A TCP connection to a server on 127.0.0.1 that sends exactly the bytes a test gives, for the
// hostile-client tests: pipelined, cut, trickled or malformed requests, read back answer by answer.
#include <chrono>
#include <map>
#include <string>

struct MOXRawHttpAnswer {
  int status = 0;  // 0: no answer (closed, timed out or not HTTP)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class MOXRawHttpConnection {
 public:
  explicit MOXRawHttpConnection(int iPort);
  ~MOXRawHttpConnection();
  MOXRawHttpConnection(const MOXRawHttpConnection&) = delete;
  MOXRawHttpConnection& operator=(const MOXRawHttpConnection&) = delete;

  bool IsOpen() const { return mFd >= 0; }
  // Sends every byte; false when the connection would not take them.
  bool Send(const std::string& iBytes);
  // Reads one answer (status line, headers, a Content-Length body), waiting up to iPatience.
  MOXRawHttpAnswer Read(std::chrono::milliseconds iPatience = std::chrono::seconds(60));
  // True when the server ends the connection within iPatience (after any answer it still sends).
  bool ClosesWithin(std::chrono::milliseconds iPatience);

  // A POST of iBody to the service, with the security context of the tests.
  static std::string Post(const std::string& iBody, const std::string& iExtraHeaders = "");

 private:
  // Reads more into mPending; false on end, error or time out.
  bool Fill(std::chrono::steady_clock::time_point iDeadline);

  int mFd = -1;
  std::string mPending;
};
