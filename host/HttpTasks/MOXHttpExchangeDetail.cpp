#include "MOXHttpExchangeDetail.h"
#include <utility>

namespace {
thread_local MOXHttpExchangeDetail tLast;
}

const MOXHttpExchangeDetail& MOXHttpExchangeDetail::Last() noexcept { return tLast; }

void MOXHttpExchangeDetail::Record(MOXHttpExchangeDetail iDetail) {
  if (iDetail.URL.find('@') != std::string::npos) iDetail.URL = WithoutUserInfo(iDetail.URL);
  tLast = std::move(iDetail);
}

void MOXHttpExchangeDetail::Record(MOXHttpExchangeDetail iDetail, std::string_view iURL) {
  std::string url = std::move(tLast.URL);
  url.assign(iURL);
  if (url.find('@') != std::string::npos) url = WithoutUserInfo(url);
  tLast = std::move(iDetail);
  tLast.URL = std::move(url);
}

void MOXHttpExchangeDetail::Clear() noexcept { tLast = MOXHttpExchangeDetail(); }

std::string MOXHttpExchangeDetail::WithoutUserInfo(const std::string& iURL) {
  const std::size_t scheme = iURL.find("://");
  if (scheme == std::string::npos) return iURL;
  const std::size_t authority = scheme + 3;
  const std::size_t authorityEnd = iURL.find_first_of("/?#", authority);
  const std::size_t at = iURL.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
  if (at == std::string::npos || at < authority) return iURL;
  return iURL.substr(0, authority) + iURL.substr(at + 1);
}

std::string MOXHttpExchangeDetail::Describe() const { return Describe(std::string_view()); }

std::string MOXHttpExchangeDetail::Describe(std::string_view iServerWords) const {
  if (MOXSucceeded(Code)) return {};
  const std::string words = Error.empty() ? std::string() : ": " + Error;
  const std::string_view phrase = MOXResultExchangePhrase(Code);
  if (phrase.empty()) return std::string(MOXResultMeaning(Code)) + " (" + URL + ")" + words;
  std::string text;
  bool namesTheAddress = false;
  for (std::size_t at = 0; at < phrase.size();) {
    const std::size_t open = phrase.find('{', at);
    // With no brace left, open is npos and substr clamps the count, so the rest of the phrase is
    // copied.
    text.append(phrase.substr(at, open - at));
    if (open == std::string_view::npos) break;
    const std::size_t close = phrase.find('}', open);
    const std::string_view field = phrase.substr(open + 1, close - open - 1);
    if (field == "url") {
      text += URL;
      namesTheAddress = true;
    } else if (field == "status") {
      text += std::to_string(HTTPStatus);
    }
    // An unclosed brace ends the loop; an unknown field adds no text.
    at = close == std::string_view::npos ? phrase.size() : close + 1;
  }
  if (namesTheAddress) return text + words;
  // A phrase "refused ({status})" with status 404 gives "refused (404) at URL", or "refused (404):
  // words" when the server's words are passed. Error is left out here.
  return text + (iServerWords.empty() ? " at " + URL : ": " + std::string(iServerWords));
}
