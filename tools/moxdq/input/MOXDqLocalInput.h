#pragma once
#include <cstddef>
#include <optional>
#include <string>

// The local inputs moxdq reads (a content, a session): a regular file or standard input, and at most
// kMaxBytes of it. A directory, a FIFO, a device such as /dev/zero or a file past the limit is told in
// words instead of read as empty, waited on or read until memory runs out.
class MOXDqLocalInput {
 public:
  // As large as an answer that the library accepts by default.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  // The file's bytes in oText, or why they cannot be had ("it is a directory").
  static std::optional<std::string> ReadFile(const std::string& iPath, std::string& oText);
  static std::optional<std::string> ReadStandardInput(std::string& oText);

  // "1 GiB", for messages and help.
  static std::string LimitText();
};
