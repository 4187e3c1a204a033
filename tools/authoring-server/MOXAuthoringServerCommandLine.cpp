/*
 * Registers the tuning options on a CLI11 app and has their parsed values written straight into
 * the caller's MOXAuthoringServerOptions. Options and callbacks keep references into that object,
 * so it must outlive the parse. What it holds when AddTuning runs is shown as the default and
 * stays in place for an option that is not given. Sizes pass through AddSize and durations through
 * a local lambda; the rest bind directly.
 */
#include "MOXAuthoringServerCommandLine.h"

#include <cstdint>
#include <limits>
#include <string>

#include "MOXByteSizeText.h"

namespace {
// The parser works in 64 bits while the options are std::size_t; this bound keeps a parsed size
// from overflowing where std::size_t is narrower.
constexpr std::uint64_t kMostBytes = std::numeric_limits<std::size_t>::max();

// A size option: bytes or a number with a unit (MOXByteSizeText), turned into bytes before CLI11
// reads the number, so that a wrong one is told in the option's own words.
void AddSize(CLI::App& ioApp, const char* iName, std::size_t& ioBytes, const std::string& iHelp, std::uint64_t iLeast,
             std::uint64_t iMost) {
  // CLI11 reads an empty string as accepted and any other as the error text. The validator
  // rewrites its argument to plain digits, so it has to be attached with transform: check would
  // discard the change, and the number conversion would then see the unit.
  CLI::Validator inBytes(
      [iLeast, iMost](std::string& ioText) {
        std::string problem;
        const auto bytes = MOXByteSizeText::Parse(ioText, iLeast, iMost, problem);
        if (bytes) ioText = std::to_string(*bytes);
        return problem;
      },
      "");
  ioApp.add_option(iName, ioBytes, iHelp + ": " + std::string(MOXByteSizeText::kAccepted))
      ->transform(inBytes)
      ->type_name("SIZE")
      ->default_str(MOXByteSizeText::Shown(ioBytes));
}
}  // namespace

void MOXAuthoringServerCommandLine::AddTuning(CLI::App& ioApp, MOXAuthoringServerOptions& ioOptions) {
  ioApp
      .add_option_function<std::string>(
          "--durability",
          [&ioOptions](const std::string& iValue) {
            // The IsMember check runs before this callback, so a value other than "normal" can
            // only be "full" here.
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
  // From 1 KiB to 16 MiB, as 1 << 24 is 16777216 bytes.
  AddSize(ioApp, "--max-header", ioOptions.maxHeaderBytes, "Largest request line and headers (larger: 431)", 1024, 1 << 24);
  // Takes seconds on the command line and stores milliseconds: 1.5 becomes 1500, and the least
  // value, 0.001, becomes 1, so a timeout given here cannot turn into 0. The default is shown in
  // whole seconds, 10000 as 10. The callback keeps a reference to the field, not to the lambda's
  // own parameters.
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
  AddSize(ioApp, "--max-body", ioOptions.maxBodyBytes, "Largest request body accepted (larger: 413)", 0, kMostBytes);
  // The lower bound is 2 because a body that is an object holding an array, such as one with
  // attributes, already nests two deep.
  ioApp.add_option("--max-depth", ioOptions.maxDepth, "Deepest nesting of a request body (deeper: 400)")
      ->capture_default_str()
      ->check(CLI::Range(2, 100000));
  AddSize(ioApp, "--max-answer", ioOptions.maxAnswerBytes, "Largest \"print\" answer (larger: 413)", 0, kMostBytes);
  // Each option is checked alone here. That this limit is not below --max-body is checked in
  // MOXAuthoringServer::Start, once both values are known.
  AddSize(ioApp, "--max-in-flight", ioOptions.maxInFlightBytes,
          "Bodies and answers held at once (more: 503 with Retry-After)", 0, kMostBytes);
}
