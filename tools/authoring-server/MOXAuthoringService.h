#pragma once
// The four actions of the authoring service, from request body to answer, apart from HTTP.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "MOXAuthoringStore.h"

class MOXAuthoringService {
 public:
  struct Reply {
    int status = 200;
    std::string body;    // JSON
    std::string action;  // for the request log; empty when the body named none
  };

  MOXAuthoringService(MOXAuthoringStore& iStore, std::string iOwner, std::function<std::int64_t()> iClock);

  // iSecurityContext is null when the request had no "SecurityContext" header.
  Reply Handle(const std::string* iSecurityContext, std::string_view iBody);

  // {"error": iMessage}
  static Reply Error(int iStatus, std::string_view iMessage);

 private:
  MOXAuthoringStore& _store;
  std::string _owner;
  std::function<std::int64_t()> _clock;
};
