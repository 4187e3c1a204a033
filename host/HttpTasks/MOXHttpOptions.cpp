/*
 * Reads the HTTP limits and the CA path from named host arguments into an options value. Reading
 * is lenient: a number that does not parse leaves the member's default standing. FirstMalformed
 * runs the same parse over the same three numbers but reports the first one rejected, so both
 * agree on what is valid.
 */
#include "MOXHttpOptions.h"
#include <charconv>
#include <cstring>
#include "HLMSysTSGetArg.h"

namespace {

constexpr const char* kConnectTimeout = "HttpConnectTimeoutMs";
constexpr const char* kTimeout = "HttpTimeoutMs";
constexpr const char* kMaxAnswer = "HttpMaxAnswerBytes";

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
void ReadPositive(const char* iName, Number& ioValue) {
  ParsePositive(Argument(iName).ConvertToChar(), ioValue);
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
  MOXHttpOptions options;
  ReadPositive(kConnectTimeout, options.ConnectTimeoutMs);
  ReadPositive(kTimeout, options.TimeoutMs);
  ReadPositive(kMaxAnswer, options.MaxAnswerBytes);
  options.CAFile = Argument("HttpCAFile").ConvertToChar();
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
