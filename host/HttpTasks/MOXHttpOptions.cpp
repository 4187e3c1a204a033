#include "MOXHttpOptions.h"
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include "HLMSysTSGetArg.h"

namespace {

constexpr const char* kConnectTimeout = "HttpConnectTimeoutMs";
constexpr const char* kTimeout = "HttpTimeoutMs";
constexpr const char* kMaxAnswer = "HttpMaxAnswerBytes";
constexpr const char* kCAFile = "HttpCAFile";

MOXSysTSUnicodeString Argument(const char* iName, int* oFound = nullptr) {
  int found = 0;
  MOXSysTSUnicodeString value;
  HLMSysTSGetArg(iName, found, value);
  if (oFound) *oFound = found;
  return value;
}

template <class Number>
bool ParsePositive(const char* iText, Number& oValue) {
  const char* end = iText + std::strlen(iText);
  Number parsed{};
  const auto [stop, error] = std::from_chars(iText, end, parsed);
  // from_chars stops at the first character it cannot use: "30s" parses as 30 and is refused only
  // because stop is not at the end. Empty text and overflow arrive as error.
  if (error != std::errc() || stop != end || parsed <= 0) return false;
  oValue = parsed;
  return true;
}

template <class Number>
bool IsMalformed(const char* iName, std::string& oText) {
  int found = 0;
  const MOXSysTSUnicodeString text = Argument(iName, &found);
  Number parsed{};
  // An argument that was never set is not malformed; one set to empty text is.
  if (!found || ParsePositive(text.ConvertToChar(), parsed)) return false;
  oText = text.ConvertToChar();
  return true;
}

}  // namespace

MOXHttpOptions MOXHttpOptions::FromHostArguments() {
  // All four at once, still at each call: one look at the host arguments and one pass over the environment.
  static constexpr const char* kNames[] = {kConnectTimeout, kTimeout, kMaxAnswer, kCAFile};
  std::optional<std::string> values[std::size(kNames)];
  HLMSysTSGetArgs(kNames, values);
  MOXHttpOptions options;
  if (values[0]) ParsePositive(values[0]->c_str(), options.ConnectTimeoutMs);
  if (values[1]) ParsePositive(values[1]->c_str(), options.TimeoutMs);
  if (values[2]) ParsePositive(values[2]->c_str(), options.MaxAnswerBytes);
  if (values[3]) options.CAFile = std::move(*values[3]);
  return options;
}

std::optional<MOXHttpOptions::Setting> MOXHttpOptions::FirstMalformed() {
  std::string text;
  // The number type must match the member's, or a value could pass here and overflow in
  // FromHostArguments.
  if (IsMalformed<long>(kConnectTimeout, text)) return Setting{kConnectTimeout, text};
  if (IsMalformed<long>(kTimeout, text)) return Setting{kTimeout, text};
  if (IsMalformed<std::int64_t>(kMaxAnswer, text)) return Setting{kMaxAnswer, text};
  return std::nullopt;
}
