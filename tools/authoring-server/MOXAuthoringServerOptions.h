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
  // An SQLite file path, ":memory:" for a database that ends with the server, or a PostgreSQL URI
  // ("postgresql://..." or "postgres://...", libpq's syntax).
  std::string database;
  // Opening waits this long at most for a lock that another process holds (an SQLite file, or
  // PostgreSQL's migration lock), then gives up.
  std::int64_t lockWaitMs = 10000;
  std::size_t databaseConnections = 8;  // PostgreSQL: connections open at most, shared by the threads
  // The user that the server acts for: owner of every result it creates.
  std::string owner;
  std::size_t threads = 32;  // event loops that serve connections and handle their requests
  std::size_t maxConnections = 4096;  // more at once: 503 with Retry-After, then closed
  std::size_t maxHeaderBytes = 16384;  // a request's line and headers; more: 431
  // The header must arrive within this from its first byte (else 408); a body and an answer each
  // within transferTimeoutMs; a kept-alive connection without a request closes after idleTimeoutMs.
  std::int64_t headerTimeoutMs = 10000;
  std::int64_t transferTimeoutMs = 60000;
  std::int64_t idleTimeoutMs = 60000;
  std::size_t maxBodyBytes = std::size_t{64} << 20;     // larger: 413
  std::size_t maxDepth = 64;                             // nesting of a body; deeper: 400
  std::size_t maxAnswerBytes = std::size_t{256} << 20;   // a "print" answer; larger: 413
  // Bodies being read or handled and answers being built or sent, together; more: 503 with Retry-After.
  std::size_t maxInFlightBytes = std::size_t{1} << 30;
  MOXAuthoringDurability durability = MOXAuthoringDurability::Full;
  bool logRequests = false;  // one line per request on stderr, never the security context
  // Seconds since the epoch, UTC; tests replace it to pin the clock.
  std::function<std::int64_t()> clock;
};
