#pragma once
// What an authoring server is started with. The defaults suit a server on this machine only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "MOXAuthoringDurability.h"

struct MOXAuthoringServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: the system picks a free port
  // A file path, or ":memory:" for a database that ends with the server.
  std::string database;
  // The user that the server acts for: owner of every result it creates.
  std::string owner;
  std::size_t threads = 32;  // kept-alive connections hold a worker each
  std::size_t maxBodyBytes = std::size_t{64} << 20;
  MOXAuthoringDurability durability = MOXAuthoringDurability::Full;
  bool logRequests = false;  // one line per request on stderr, never the security context
  // Seconds since the epoch, UTC; tests replace it to pin the clock.
  std::function<std::int64_t()> clock;
};
