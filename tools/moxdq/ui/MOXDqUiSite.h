#pragma once
// The dashboard as a whole: a request's method, target and the headers it reads, to the answer, for
// the HTTP server to send. Pages only read; nothing a request says changes a result.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MOXDqReportOptions.h"
#include "MOXDqUiData.h"

class MOXDqUiSite {
 public:
  struct Request {
    std::string_view method;
    std::string_view target;  // path and query, as sent
    std::string_view accept;  // the Accept header, empty when none
    std::string_view host;    // the Host header, empty when none
  };
  struct Answer {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;  // besides the content type
    std::string body;
  };
  struct Settings {
    // The Host header values answered (the address the dashboard was opened at); empty: any. Other
    // names are refused, so that a page of another site cannot read the dashboard by pointing a
    // name of its own at this address.
    std::vector<std::string> hosts;
    // What the downloads are written with, as moxdq report writes them (its history aside, which the
    // site fills in).
    MOXDqReportOptions reportOptions;
  };

  // Every page of the dashboard sends this policy: its own files only, no inline script or style.
  static constexpr const char* kPolicy =
      "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

  MOXDqUiSite(MOXDqUiData& ioData, Settings iSettings);

  Answer Handle(const Request& iRequest);

 private:
  MOXDqUiData& mData;
  Settings mSettings;
};
