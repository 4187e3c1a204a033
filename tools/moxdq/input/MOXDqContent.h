#pragma once
#include <optional>
#include <string>

// A result content as the user gives it: read from a file or standard input, and checked the way the
// library will read it (every backslash removed, then one JSON object) before anything is sent.
class MOXDqContent {
 public:
  // iFile "-" reads standard input. A file that cannot be read is a usage failure.
  static std::string Read(const std::string& iFile);

  // Why the readers would not take the text, or nothing when they would.
  static std::optional<std::string> Problem(const std::string& iText);

  // The text the readers parse.
  static std::string WithoutBackslashes(const std::string& iText);

  // The same JSON without the white space between its tokens. The server sends a line feed or a tab
  // back as an escape (backslash u000a, backslash t) that turns into stray letters once the readers
  // drop the backslashes, so a pretty-printed content would not read back. Text that is not JSON as it
  // stands (a content stored with escaped quotes) is returned unchanged.
  static std::string Compact(const std::string& iText);
};
