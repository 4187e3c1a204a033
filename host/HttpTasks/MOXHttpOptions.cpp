#include "MOXHttpOptions.h"
#include <charconv>
#include <cstring>
#include "HLMSysTSGetArg.h"

namespace {

MOXSysTSUnicodeString Argument(const char* iName) {
  int found = 0;
  MOXSysTSUnicodeString value;
  HLMSysTSGetArg(iName, found, value);
  return value;
}

template <class Number>
void ReadPositive(const char* iName, Number& ioValue) {
  const MOXSysTSUnicodeString text = Argument(iName);
  const char* begin = text.ConvertToChar();
  const char* end = begin + std::strlen(begin);
  Number parsed{};
  const auto [stop, error] = std::from_chars(begin, end, parsed);
  if (error == std::errc() && stop == end && parsed > 0) ioValue = parsed;
}

}  // namespace

MOXHttpOptions MOXHttpOptions::FromHostArguments() {
  MOXHttpOptions options;
  ReadPositive("HttpConnectTimeoutMs", options.ConnectTimeoutMs);
  ReadPositive("HttpTimeoutMs", options.TimeoutMs);
  ReadPositive("HttpMaxAnswerBytes", options.MaxAnswerBytes);
  options.CAFile = Argument("HttpCAFile").ConvertToChar();
  return options;
}
