#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "MOXHostExport.h"

// Limits and TLS settings of the HTTP exchanges, read from the host arguments at each call:
//   "HttpConnectTimeoutMs"  connect timeout, default 10000
//   "HttpTimeoutMs"         overall timeout of one exchange, default 120000
//   "HttpMaxAnswerBytes"    largest answer body accepted, default 1 GiB
//   "HttpCAFile"            an extra CA bundle to verify servers with (verification is always on)
// A value that is not a positive integer keeps the default, so no exchange can run without limit.
class MOXHOST_API MOXHttpOptions {
 public:
  static constexpr long DefaultConnectTimeoutMs = 10000;
  static constexpr long DefaultTimeoutMs = 120000;
  static constexpr std::int64_t DefaultMaxAnswerBytes = std::int64_t{1} << 30;
  static constexpr long MaxRedirects = 5;

  static MOXHttpOptions FromHostArguments();

  // A numeric argument above that is set (possibly empty) but is not a positive whole number, for a
  // host that refuses a bad setting rather than run with the default. The first such, or nothing.
  struct Setting {
    std::string Name;
    std::string Text;
  };
  static std::optional<Setting> FirstMalformed();

  long ConnectTimeoutMs = DefaultConnectTimeoutMs;
  long TimeoutMs = DefaultTimeoutMs;
  std::int64_t MaxAnswerBytes = DefaultMaxAnswerBytes;
  std::string CAFile;
};
