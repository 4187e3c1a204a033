#pragma once
#include <string>
#include <string_view>
#include <span>
#include "MOXUnicodeString.h"
#include "MOXHttpOptions.h"
#include "MOXResult.h"

// Every libcurl call of the host lives here. Each thread keeps one easy handle, with its own
// connections and TLS sessions, so that a thread's repeated calls reuse them; all handles share one
// DNS cache guarded by a lock. A handle keeps only the options that every exchange of its scheme and
// CA file shares: whatever one exchange sets for itself is set again or cleared for the next.
class MOXHttpCurlTransport {
 public:
  struct Exchange {
    // What to send.
    // Views of the request's own texts, which outlive the exchange: nothing is copied to send them.
    const char* Method = "POST";
    std::string_view URL;  // followed by a zero byte (the view of a std::string)
    std::span<const MOXUnicodeString> Headers;  // complete lines, already checked
    std::string_view Body;
    bool KeepBody = true;
    MOXHttpOptions Options;

    // What came back.
    MOXResult Code = MOX_S_OK;
    long HTTPStatus = 0;
    std::string Answer;
    std::string ContentType;
    std::string EffectiveURL;
    std::string Error;
  };

  // Runs the exchange on the calling thread. Code: MOX_S_OK for a status below 400,
  // MOX_E_HTTP_STATUS at or above it, MOX_E_HTTP_TIMEOUT, MOX_E_HTTP_TOOLARGE, MOX_E_HTTP_REFUSED for
  // an address libcurl will not use, MOX_E_HTTP_TRANSPORT for every other failure.
  static void Perform(Exchange& ioExchange);
};
