#pragma once
#include <string>

// The line a command that serves (serve, ui) prints once it listens, for a script that waits for it:
// under --json one JSON object on one line, {"url": "http://HOST:PORT/", "host": "HOST", "port": PORT}.
class MOXDqListeningLine {
 public:
  static std::string Json(const std::string& iUrl, const std::string& iHost, int iPort);
};
