#pragma once
// A TCP connection to a server on 127.0.0.1 that sends exactly the bytes a test gives, for the
// hostile-client tests: pipelined, cut, trickled or malformed requests, read back answer by answer.
#include <chrono>
#include <map>
#include <string>
#include <vector>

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
  // Ends the connection abruptly: a reset instead of an orderly close.
  void Reset();

  // A POST of iBody to the service, with the security context of the tests.
  static std::string Post(const std::string& iBody, const std::string& iExtraHeaders = "");
  // The same POST with a chunked body: iChunks in turn, each chunk line with iExtension (";name=value"
  // or empty), and iTrailer (field lines, each ending in CR LF) after the last chunk.
  static std::string PostChunked(const std::vector<std::string>& iChunks, const std::string& iExtension = "",
                                 const std::string& iTrailer = "");

 private:
  // Reads more into mPending; false on end, error or time out.
  bool Fill(std::chrono::steady_clock::time_point iDeadline);

  int mFd = -1;
  std::string mPending;
};
