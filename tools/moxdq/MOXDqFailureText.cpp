#include "MOXDqFailureText.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "MOXDqEscape.h"
#include "MOXDqFailure.h"
#include "MOXDqTerminal.h"
#include "MOXHttpExchangeDetail.h"

namespace {

// The server explains a refusal as {"error": "..."}; anything else is shown as it came, shortened.
std::string Explanation(const std::string& iAnswer) {
  rapidjson::Document document;
  // Iterative: a refusal is outside input and may nest as deep as it likes.
  document.Parse<rapidjson::kParseIterativeFlag>(iAnswer.c_str(), iAnswer.size());
  std::string text = iAnswer;
  if (!document.HasParseError() && document.IsObject() && document.HasMember("error") && document["error"].IsString())
    text = document["error"].GetString();
  constexpr std::size_t kShown = 200;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return MOXDqEscape::ForTerminal(text);
}

// The exchange in words, when it is what failed: the host keeps the detail of the thread's last
// exchange, which is this call's when it carries the code the call returned.
std::string ExchangeWords(MOXResult iResult) {
  const MOXHttpExchangeDetail& last = MOXHttpExchangeDetail::Last();
  if (last.URL.empty() || last.Code != iResult) return {};
  if (iResult == MOX_E_HTTP_STATUS) {
    const std::string why = Explanation(last.Refusal);
    return "the server refused the request (HTTP " + std::to_string(last.HTTPStatus) + ")" +
           (why.empty() ? " at " + MOXHttpExchangeDetail::WithoutUserInfo(last.URL) : ": " + why);
  }
  return MOXDqEscape::ForTerminal(last.Describe());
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
