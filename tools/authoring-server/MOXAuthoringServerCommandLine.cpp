#include "MOXAuthoringServerCommandLine.h"

#include <cstdint>
#include <string>

void MOXAuthoringServerCommandLine::AddTuning(CLI::App& ioApp, MOXAuthoringServerOptions& ioOptions) {
  ioApp
      .add_option_function<std::string>(
          "--durability",
          [&ioOptions](const std::string& iValue) {
            ioOptions.durability = iValue == "normal" ? MOXAuthoringDurability::Normal : MOXAuthoringDurability::Full;
          },
          "full: every answered write survives a power loss; normal: it survives a crash of the server, but an "
          "OS crash or a power loss may lose the last ones")
      ->check(CLI::IsMember({"full", "normal"}))
      ->default_str(ioOptions.durability == MOXAuthoringDurability::Normal ? "normal" : "full");
  ioApp.add_option("-t,--threads", ioOptions.threads, "Threads that serve connections and handle their requests (a connection holds none of its own)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  ioApp
      .add_option("--max-connections", ioOptions.maxConnections,
                  "Connections open at once; more are answered 503 with Retry-After and closed")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  ioApp
      .add_option("--database-connections", ioOptions.databaseConnections,
                  "PostgreSQL: connections to the database at most, shared by the threads")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  ioApp.add_option("--max-header", ioOptions.maxHeaderBytes, "Largest request line and headers, in bytes (larger: 431)")
      ->capture_default_str()
      ->check(CLI::Range(1024, 1 << 24));
  const auto seconds = [&ioApp](const char* iName, std::int64_t& ioMilliseconds, const char* iHelp) {
    ioApp
        .add_option_function<double>(
            iName, [&ioMilliseconds](double iSeconds) { ioMilliseconds = static_cast<std::int64_t>(iSeconds * 1000); },
            iHelp)
        ->default_str(std::to_string(ioMilliseconds / 1000))
        ->check(CLI::Range(0.001, 86400.0));
  };
  seconds("--lock-wait", ioOptions.lockWaitMs,
          "Seconds that starting waits for a database another process holds locked (an SQLite file in use, or "
          "PostgreSQL's schema lock), then gives up");
  seconds("--header-timeout", ioOptions.headerTimeoutMs,
          "Seconds for a request's header to arrive from its first byte (else 408, closed)");
  seconds("--transfer-timeout", ioOptions.transferTimeoutMs,
          "Seconds for a request's body to arrive, and for its answer to be taken (else closed)");
  seconds("--idle-timeout", ioOptions.idleTimeoutMs, "Seconds a kept-alive connection may wait for its next request");
  ioApp.add_option("--max-body", ioOptions.maxBodyBytes, "Largest request body accepted, in bytes (larger: 413)")
      ->capture_default_str();
  ioApp.add_option("--max-depth", ioOptions.maxDepth, "Deepest nesting of a request body (deeper: 400)")
      ->capture_default_str()
      ->check(CLI::Range(2, 100000));
  ioApp.add_option("--max-answer", ioOptions.maxAnswerBytes, "Largest \"print\" answer, in bytes (larger: 413)")
      ->capture_default_str();
  ioApp
      .add_option("--max-in-flight", ioOptions.maxInFlightBytes,
                  "Bytes of bodies and answers held at once, in bytes (more: 503 with Retry-After)")
      ->capture_default_str();
}
