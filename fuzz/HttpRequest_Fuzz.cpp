// Bytes from a client in, one request out: the reference server's request parser, fed the input in
// pieces as a connection's reads would bring them (the first byte picks the piece size), under
// small limits and a small budget. Whatever the bytes, it never throws, keeps the body within the
// body limit, and gives every byte of the budget back when it goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringHttpRequestParser.h"

namespace {
constexpr std::size_t kMaxHeader = 2048;
constexpr std::size_t kMaxBody = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  const std::size_t piece = 1 + iData[0] % 64;
  std::string_view input(reinterpret_cast<const char*>(iData + 1), iSize - 1);
  MOXAuthoringByteBudget budget(kMaxBody * 4);
  {
    MOXAuthoringHttpRequestParser parser(kMaxHeader, kMaxBody, &budget);
    std::string pending;  // what the parser has not taken, as a connection's buffer holds it
    while (!input.empty() && !parser.is_done()) {
      const std::size_t more = std::min(piece, input.size());
      pending.append(input.substr(0, more));
      input.remove_prefix(more);
      boost::system::error_code error;
      const std::size_t taken = parser.Feed(pending, error);
      if (taken > pending.size()) std::abort();
      pending.erase(0, taken);
      if (error && error != boost::beast::http::error::need_more) {
        const auto refusal = parser.Refused(error);
        if (refusal.status < 400 || refusal.status > 599 || refusal.message.empty()) std::abort();
        break;
      }
      if (pending.size() > kMaxHeader + 4096) break;  // the connection refuses a buffer this full
    }
    if (parser.is_done()) {
      MOXAuthoringHttpRequest request = parser.Request();
      if (request.body.size() > kMaxBody) std::abort();
      (void)request.Header("Content-Type");
    }
  }
  if (budget.Held() != 0) std::abort();
  return 0;
}
