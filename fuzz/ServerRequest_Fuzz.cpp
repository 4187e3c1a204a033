// Requests in, answers out: the reference server's request handling on a scratch database, without
// sockets. An input is a run of requests separated by a line "----"; in each, the first line is the
// "SecurityContext" header value ("-" for a request without the header) and the rest is the body.
// Every input starts on a new empty database so that a crash replays from its input alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MOXAuthoringService.h"
#include "MOXAuthoringStore.h"

namespace {
constexpr std::string_view kSeparator = "\n----\n";

void Serve(MOXAuthoringService& ioService, std::string_view iRequest) {
  const std::size_t lineEnd = iRequest.find('\n');
  const std::string header(iRequest.substr(0, lineEnd));
  // Read in place, as the server reads the body it received.
  std::string body(lineEnd == std::string_view::npos ? std::string_view() : iRequest.substr(lineEnd + 1));
  const MOXAuthoringService::Reply reply = ioService.Handle(header == "-" ? nullptr : &header, body);
  // Every answer is a JSON text with a status the server may send.
  if (reply.status < 200 || reply.status > 599 || reply.body.empty()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  MOXAuthoringStore store(":memory:");
  MOXAuthoringService service(store, "fuzz", [] { return std::int64_t{1798000000}; });
  std::string_view input(reinterpret_cast<const char*>(iData), iSize);
  while (!input.empty()) {
    const std::size_t end = input.find(kSeparator);
    Serve(service, input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kSeparator.size());
  }
  return 0;
}
