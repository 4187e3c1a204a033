#pragma once
// What MOXAuthoringHttpServer hands to the program that serves through it, and what it takes back:
// one request read whole within the server's limits, and the reply to send. Routing is the
// program's: the server knows no paths.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MOXAuthoringByteBudget.h"

// Valid for the handler's call only: its views point into the connection's buffers.
struct MOXAuthoringHttpRequest {
  std::string_view method;  // as sent: "GET", "POST", ...
  std::string_view target;  // as sent: the path and any "?" query
  // Every header field in the order received, names as sent (trailers are not kept).
  std::vector<std::pair<std::string_view, std::string_view>> headers;
  std::string& body;  // the handler may change it (a body read in place) or take it

  // The target up to any "?".
  std::string_view Path() const { return target.substr(0, target.find('?')); }
  // What follows the first "?", empty when none.
  std::string_view Query() const {
    const auto mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
  }
  // The value of the first field named iName (case-insensitive), null when there is none.
  const std::string_view* Header(std::string_view iName) const {
    for (const auto& [name, value] : headers) {
      if (SameName(name, iName)) return &value;
    }
    return nullptr;
  }
  // Field names (and tokens such as codings) compare without regard to ASCII case.
  static bool SameName(std::string_view iA, std::string_view iB) {
    if (iA.size() != iB.size()) return false;
    for (std::size_t i = 0; i < iA.size(); ++i) {
      if (Lower(iA[i]) != Lower(iB[i])) return false;
    }
    return true;
  }

 private:
  static char Lower(char iC) { return iC >= 'A' && iC <= 'Z' ? static_cast<char>(iC - 'A' + 'a') : iC; }
};

struct MOXAuthoringHttpReply {
  int status = 200;
  std::string contentType = "application/json";
  // Sent as given after Content-Type, e.g. {"Retry-After", "1"}, {"Cache-Control", "no-store"}. The
  // server sets Content-Length and Connection itself.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // What the body holds of the server's budget, given back once it is sent.
  MOXAuthoringByteBudget::Hold hold;
  // The connection ends after this reply even when the client would keep it.
  bool close = false;
};
