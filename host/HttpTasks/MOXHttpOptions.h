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
  static constexpr long kDefaultConnectTimeoutMs = 10000;
  static constexpr long kDefaultTimeoutMs = 120000;
  static constexpr std::int64_t kDefaultMaxAnswerBytes = std::int64_t{1} << 30;
  static constexpr long kMaxRedirects = 5;
  // The names before the constants took the k of every constant; kept for hosts built against them.
  [[deprecated("use kDefaultConnectTimeoutMs")]] static constexpr long DefaultConnectTimeoutMs = kDefaultConnectTimeoutMs;
  [[deprecated("use kDefaultTimeoutMs")]] static constexpr long DefaultTimeoutMs = kDefaultTimeoutMs;
  [[deprecated("use kDefaultMaxAnswerBytes")]] static constexpr std::int64_t DefaultMaxAnswerBytes = kDefaultMaxAnswerBytes;
  [[deprecated("use kMaxRedirects")]] static constexpr long MaxRedirects = kMaxRedirects;

  static MOXHttpOptions FromHostArguments();

  // A numeric argument above that is set (possibly empty) but is not a positive whole number, for a
  // host that refuses a bad setting rather than run with the default. The first such, or nothing.
  struct Setting {
    std::string Name;
    std::string Text;
  };
  static std::optional<Setting> FirstMalformed();

  long ConnectTimeoutMs = kDefaultConnectTimeoutMs;
  long TimeoutMs = kDefaultTimeoutMs;
  std::int64_t MaxAnswerBytes = kDefaultMaxAnswerBytes;
  std::string CAFile;
};
