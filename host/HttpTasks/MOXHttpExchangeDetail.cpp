#include "MOXHttpExchangeDetail.h"
#include <utility>

namespace {
thread_local MOXHttpExchangeDetail tLast;
}

const MOXHttpExchangeDetail& MOXHttpExchangeDetail::Last() noexcept { return tLast; }

void MOXHttpExchangeDetail::Record(MOXHttpExchangeDetail iDetail) {
  iDetail.URL = WithoutUserInfo(iDetail.URL);
  tLast = std::move(iDetail);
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

std::string MOXHttpExchangeDetail::Describe() const {
  const std::string words = Error.empty() ? std::string() : ": " + Error;
  switch (Code) {
    case MOX_E_HTTP_REFUSED:
      return "refused to send to " + URL + words;
    case MOX_E_HTTP_TRANSPORT:
      return "cannot reach " + URL + words;
    case MOX_E_HTTP_TIMEOUT:
      return "no answer in time from " + URL + words;
    case MOX_E_HTTP_STATUS:
      return "the server refused the request (HTTP " + std::to_string(HTTPStatus) + ") at " + URL;
    case MOX_E_HTTP_TOOLARGE:
      return "the answer from " + URL + " was larger than the limit" + words;
    default:
      return MOXFailed(Code) ? std::string(MOXResultMeaning(Code)) + " (" + URL + ")" + words : std::string();
  }
}
