#include "MOXDqFailureText.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "MOXAuthoringWire.h"
#include "MOXDqFailure.h"
#include "MOXDqTerminal.h"
#include "MOXHttpExchangeDetail.h"
#include "MOXTextEscape.h"

namespace {

// The server explains a refusal as {"error": "..."}; anything else is shown as it came, shortened.
std::string Explanation(const std::string& iAnswer) {
  rapidjson::Document document;
  // Iterative: a refusal is outside input and may nest as deep as it likes.
  document.Parse<rapidjson::kParseIterativeFlag>(iAnswer.c_str(), iAnswer.size());
  std::string text = iAnswer;
  constexpr const char* kError = MOXAuthoringWire::kError;
  if (!document.HasParseError() && document.IsObject() && document.HasMember(kError) && document[kError].IsString())
    text = document[kError].GetString();
  constexpr std::size_t kShown = 200;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return MOXTextEscape::ForTerminal(text);
}

// The exchange in words as the result code table tells it, when it is what failed: the host keeps the
// detail of the thread's last exchange, which is this call's when it carries the code the call returned.
std::string ExchangeWords(MOXResult iResult) {
  const MOXHttpExchangeDetail& last = MOXHttpExchangeDetail::Last();
  if (last.URL.empty() || last.Code != iResult) return {};
  const std::string why = iResult == MOX_E_HTTP_STATUS ? Explanation(last.Refusal) : std::string();
  return MOXTextEscape::ForTerminal(last.Describe(why));
}

}  // namespace

std::string MOXDqFailureText::Hex(MOXResult iResult) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned int>(iResult));
  return text;
}

MOXDqFailure MOXDqFailureText::Failure(const std::string& iWhat, MOXResult iResult) {
  return MOXDqFailure::Operation(For(iWhat, iResult), iResult);
}

std::string MOXDqFailureText::For(const std::string& iWhat, MOXResult iResult) {
  std::string words = ExchangeWords(iResult);
  if (words.empty()) words = MOXResultMeaning(iResult);
  return iWhat + ": " + words + " (result " + Hex(iResult) + ")";
}
