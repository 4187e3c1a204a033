#include "MOXHttpCurlTransport.h"
#include <curl/curl.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>
#include "MOXSpeedPages.h"

namespace {

// The process-wide DNS cache behind every thread's handle. Made once and kept until exit: handles
// of threads that outlive static destruction may still refer to it. Connections are not in it:
// libcurl cannot hand a connection between threads safely (a shared connection cache is not
// thread-safe), so each thread's handle keeps its own. Nor are TLS sessions: OpenSSL reads a
// session it resumes after the share's lock is released, while another thread may free it
// (ThreadSanitizer saw free against sk_dup inside libcrypto with 8 threads over TLS), so each
// handle keeps its own sessions too; that costs one full handshake per thread and server.
class SharedCache {
 public:
  static SharedCache& Get() {
    static SharedCache* cache = new SharedCache;
    return *cache;
  }
  CURLSH* Handle() const noexcept { return mShare; }

 private:
  SharedCache() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    mShare = curl_share_init();
    if (!mShare) return;
    curl_share_setopt(mShare, CURLSHOPT_LOCKFUNC, &SharedCache::Lock);
    curl_share_setopt(mShare, CURLSHOPT_UNLOCKFUNC, &SharedCache::Unlock);
    curl_share_setopt(mShare, CURLSHOPT_USERDATA, this);
    curl_share_setopt(mShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  static void Lock(CURL*, curl_lock_data iData, curl_lock_access, void* iSelf) {
    static_cast<SharedCache*>(iSelf)->mLocks[Slot(iData)].lock();
  }
  static void Unlock(CURL*, curl_lock_data iData, void* iSelf) {
    static_cast<SharedCache*>(iSelf)->mLocks[Slot(iData)].unlock();
  }
  static std::size_t Slot(curl_lock_data iData) noexcept {
    return std::min<std::size_t>(static_cast<std::size_t>(iData), CURL_LOCK_DATA_LAST);
  }

  CURLSH* mShare = nullptr;
  std::mutex mLocks[CURL_LOCK_DATA_LAST + 1];
};

struct Sink {
  CURL* handle;
  MOXHttpCurlTransport::Exchange* exchange;
  std::uint64_t received = 0;
  bool reserved = false;
  bool tooLarge = false;
  // libcurl reports success for an answer that ends inside its headers: tell such an answer apart.
  bool headersOpen = false;
  bool headersEnded = false;
};

// A thread's handle, and what its options were last set up for. The options that every exchange of
// one scheme and CA file shares are set once: resetting the handle before each exchange freed and
// copied again every option and the receive buffer, a tenth of a small call's time.
struct EasyHandle {
  CURL* handle = nullptr;
  bool setUp = false;
  std::string scheme;
  std::string caFile;
  // The header list of the last exchange and the lines it was made from, given to the handle only
  // for an exchange: a thread's calls send the same lines, and making the list anew took six
  // allocations and as many frees per exchange.
  std::vector<std::string> headerLines;
  curl_slist* headers = nullptr;
  // What the handle was last given, so that an exchange sets only what differs from the last one
  // (seventeen options were set and six cleared per exchange: 1.5k instructions of a create and
  // attach's 211k, callgrind).
  // The sink and the error buffer live here, for as long as the handle: given once per set-up.
  curl_slist* headersGiven = nullptr;
  std::string url;           // empty: none, or a redirect's target
  std::string customMethod;  // empty: none (a POST)
  long connectTimeoutMs = -1;
  curl_off_t maxAnswerBytes = -1;
  Sink sink{};
  char error[CURL_ERROR_SIZE] = {};
  EasyHandle() : handle(curl_easy_init()) {}
  ~EasyHandle() {
    if (handle) curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
  }
  EasyHandle(const EasyHandle&) = delete;
  EasyHandle& operator=(const EasyHandle&) = delete;
};

EasyHandle& ThreadHandle() {
  SharedCache::Get();  // global init before the first easy handle
  thread_local EasyHandle easy;
  return easy;
}

constexpr long kReceiveBufferBytes = 512L * 1024;

// Follows the header blocks (one per answer, redirects and trailers included): each ends in a blank line.
std::size_t WatchHeaders(char* iBytes, std::size_t iSize, std::size_t iCount, void* iSink) {
  Sink& sink = *static_cast<Sink*>(iSink);
  const std::size_t bytes = iSize * iCount;
  const std::string_view line(iBytes, bytes);
  if (line == "\r\n" || line == "\n") {
    sink.headersOpen = false;
    sink.headersEnded = true;
  } else {
    sink.headersOpen = true;
  }
  return bytes;
}

std::size_t Collect(char* iBytes, std::size_t iSize, std::size_t iCount, void* iSink) {
  Sink& sink = *static_cast<Sink*>(iSink);
  const std::size_t bytes = iSize * iCount;
  std::string& answer = sink.exchange->Answer;
  const auto limit = static_cast<std::uint64_t>(sink.exchange->Options.MaxAnswerBytes);
  sink.received += bytes;
  if (sink.received > limit) {
    sink.tooLarge = true;
    return 0;  // makes libcurl stop the transfer
  }
  if (!sink.exchange->KeepBody) return bytes;
  if (!sink.reserved) {
    sink.reserved = true;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0) {
      answer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(announced), limit)));
      MOXSpeedPages::PreferHugePages(answer.data(), answer.capacity());  // written once, into memory new to the process
    }
  }
  answer.append(iBytes, bytes);
  return bytes;
}

std::string SchemeOf(std::string_view iURL) {
  const std::size_t end = iURL.find("://");
  std::string scheme(iURL.substr(0, end == std::string_view::npos ? 0 : end));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

// Scheme, host and port of an address, as libcurl reads it; empty when it cannot.
std::string OriginOf(const char* iURL) {
  CURLU* url = curl_url();
  if (!url) return {};
  std::string origin;
  if (curl_url_set(url, CURLUPART_URL, iURL, 0) == CURLUE_OK) {
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char* text = nullptr;
      if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        origin.clear();
        break;
      }
      origin += text;
      origin += '|';
      curl_free(text);
    }
  }
  curl_url_cleanup(url);
  return origin;
}

bool IsRedirect(long iStatus) {
  return iStatus == 301 || iStatus == 302 || iStatus == 303 || iStatus == 307 || iStatus == 308;
}

MOXResult CodeOf(CURLcode iCode, bool iTooLarge, bool iSent) {
  if (iTooLarge || iCode == CURLE_FILESIZE_EXCEEDED) return MOX_E_HTTP_TOOLARGE;
  switch (iCode) {
    case CURLE_OPERATION_TIMEDOUT:
      return MOX_E_HTTP_TIMEOUT;
    // Also what libcurl says of an answer that is not HTTP: refused only when nothing went out.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return iSent ? MOX_E_HTTP_TRANSPORT : MOX_E_HTTP_REFUSED;
    default:
      return MOX_E_HTTP_TRANSPORT;
  }
}

bool Append(curl_slist*& ioList, const char* iLine) {
  curl_slist* grown = curl_slist_append(ioList, iLine);
  if (!grown) return false;
  ioList = grown;
  return true;
}

// The exchange's header lines, then the body's type, and no "Expect: 100-continue"; null when
// memory ran out. Kept in the handle for the next exchange of the same lines.
bool SameLines(const std::vector<std::string>& iKept, std::span<const MOXUnicodeString> iLines) {
  return std::equal(iKept.begin(), iKept.end(), iLines.begin(), iLines.end(),
                    [](const std::string& a, const MOXUnicodeString& b) { return std::string_view(a) == b.View(); });
}

curl_slist* HeadersFor(EasyHandle& ioEasy, std::span<const MOXUnicodeString> iLines) {
  if (ioEasy.headers && SameLines(ioEasy.headerLines, iLines)) return ioEasy.headers;
  curl_slist_free_all(ioEasy.headers);
  ioEasy.headers = nullptr;
  ioEasy.headersGiven = nullptr;
  ioEasy.headerLines.clear();
  curl_slist* list = nullptr;
  bool listed = true;
  for (const MOXUnicodeString& line : iLines) listed = listed && Append(list, line.ConvertToChar());
  listed = listed && Append(list, "Content-Type: application/json") && Append(list, "Expect:");
  if (!listed) {
    curl_slist_free_all(list);
    return nullptr;
  }
  for (const MOXUnicodeString& line : iLines) ioEasy.headerLines.push_back(line.UTF8());
  ioEasy.headers = list;
  return list;
}

// Sets the options every exchange of one scheme and CA file shares, from a reset handle when they
// were set up for another (or never).
void SetUpFor(EasyHandle& ioEasy, const std::string& iScheme, const std::string& iCAFile) {
  if (ioEasy.setUp && ioEasy.scheme == iScheme && ioEasy.caFile == iCAFile) return;
  CURL* curl = ioEasy.handle;
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_SHARE, SharedCache::Get().Handle());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, iScheme == "https" ? "https" : "http");
  // Redirects are followed by Perform, not by libcurl: only to the same scheme, host and port,
  // since the header lines carry the security context.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!iCAFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, iCAFile.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  // Fewer, larger reads for large answers; a small answer still takes one read.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &WatchHeaders);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ioEasy.sink);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ioEasy.sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, ioEasy.error);
  ioEasy.headersGiven = nullptr;
  ioEasy.url.clear();
  ioEasy.customMethod.clear();
  ioEasy.connectTimeoutMs = -1;
  ioEasy.maxAnswerBytes = -1;
  ioEasy.scheme = iScheme;
  ioEasy.caFile = iCAFile;
  ioEasy.setUp = true;
}

}  // namespace

void MOXHttpCurlTransport::Perform(Exchange& ioExchange) {
  ioExchange.Code = MOX_S_OK;
  ioExchange.HTTPStatus = 0;
  ioExchange.Answer.clear();
  EasyHandle& easy = ThreadHandle();
  CURL* curl = easy.handle;
  if (!curl) {
    ioExchange.Code = MOX_E_HTTP_TRANSPORT;
    ioExchange.Error = "no HTTP handle could be made";
    return;
  }

  curl_slist* const headers = HeadersFor(easy, ioExchange.Headers);
  if (!headers) {
    ioExchange.Code = MOX_E_HTTP_TRANSPORT;
    ioExchange.Error = "out of memory for the request headers";
    return;
  }

  // Only the scheme the request started with.
  const std::string scheme = SchemeOf(ioExchange.URL);
  SetUpFor(easy, scheme, ioExchange.Options.CAFile);
  Sink& sink = easy.sink;
  sink = Sink{curl, &ioExchange};
  char* const error = easy.error;
  error[0] = '\0';
  // The body belongs to this exchange alone: set for each one and cleared at its end. The rest is
  // set only when it differs from what the handle was last given.
  if (easy.url != ioExchange.URL) {
    curl_easy_setopt(curl, CURLOPT_URL, ioExchange.URL.data());
    easy.url = ioExchange.URL;
  }
  // An empty body still needs a pointer: null would make libcurl read the body from stdin.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ioExchange.Body.empty() ? "" : ioExchange.Body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ioExchange.Body.size()));
  if (easy.headersGiven != headers) {
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    easy.headersGiven = headers;
  }
  const std::string_view method = std::string_view(ioExchange.Method) != "POST" ? ioExchange.Method : "";
  if (easy.customMethod != method) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.empty() ? nullptr : ioExchange.Method);
    easy.customMethod = method;
  }
  if (easy.connectTimeoutMs != ioExchange.Options.ConnectTimeoutMs) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ioExchange.Options.ConnectTimeoutMs);
    easy.connectTimeoutMs = ioExchange.Options.ConnectTimeoutMs;
  }
  if (easy.maxAnswerBytes != static_cast<curl_off_t>(ioExchange.Options.MaxAnswerBytes)) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(ioExchange.Options.MaxAnswerBytes));
    easy.maxAnswerBytes = static_cast<curl_off_t>(ioExchange.Options.MaxAnswerBytes);
  }

  std::string origin;  // worked out at the first redirect: most exchanges have none
  std::string target;  // the address of the hop after a redirect
  CURLcode performed = CURLE_OK;
  std::string refusal;
  // The overall timeout covers every hop together.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ioExchange.Options.TimeoutMs);
  long status = 0;
  for (long hop = 0;; ++hop) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(left.count())));
    ioExchange.Answer.clear();
    sink.received = 0;
    sink.reserved = false;
    sink.headersOpen = false;
    sink.headersEnded = false;
    performed = curl_easy_perform(curl);
    status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    if (performed != CURLE_OK || !IsRedirect(status) ||
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
      break;
    if (hop == MOXHttpOptions::kMaxRedirects) {
      refusal = "more than " + std::to_string(MOXHttpOptions::kMaxRedirects) + " redirects";
      break;
    }
    if (hop == 0) origin = OriginOf(ioExchange.URL.data());
    if (origin.empty() || OriginOf(location) != origin) {
      refusal = "a redirect to another server or scheme is not followed";
      break;
    }
    target = location;
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    easy.url.clear();  // the next exchange sets its own again
  }

  ioExchange.HTTPStatus = status;  // the last hop's
  const char* contentType = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    ioExchange.ContentType = contentType;
  const char* effective = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    ioExchange.EffectiveURL = effective;

  if (!refusal.empty()) {
    ioExchange.Code = MOX_E_HTTP_TRANSPORT;
    ioExchange.Error = refusal;
    ioExchange.Answer.clear();
  } else if (performed != CURLE_OK) {
    long sentBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sentBytes);
    ioExchange.Code = CodeOf(performed, sink.tooLarge, sentBytes > 0);
    ioExchange.Error = error[0] ? error : curl_easy_strerror(performed);
    ioExchange.Answer.clear();  // a broken-off body is no answer
  } else if (sink.headersOpen || !sink.headersEnded) {
    ioExchange.Code = MOX_E_HTTP_TRANSPORT;
    ioExchange.Error = "the answer ended inside its headers";
    ioExchange.Answer.clear();
  } else if (ioExchange.HTTPStatus >= 400) {
    ioExchange.Code = MOX_E_HTTP_STATUS;
  }
  // Nothing of this exchange may outlive it in the handle: its body and its results are the caller's.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  sink.exchange = nullptr;
}
