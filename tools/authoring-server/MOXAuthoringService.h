#pragma once
// The four actions of the authoring service, from request body to answer, apart from HTTP.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringStore.h"

struct MOXAuthoringServiceLimits {
  std::size_t maxDepth = 64;                            // nesting of a request body
  std::size_t maxAnswerBytes = std::size_t{256} << 20;  // a "print" answer
  MOXAuthoringByteBudget* budget = nullptr;             // answers are held from it; none: unbounded
};

class MOXAuthoringService {
 public:
  using Limits = MOXAuthoringServiceLimits;

  struct Reply {
    int status = 200;
    std::string body;    // JSON
    std::string action;  // for the request log; empty when the body named none
    int retryAfterSeconds = 0;          // with 503: when to ask again
    MOXAuthoringByteBudget::Hold hold;  // the budget the body holds until it is sent
  };
  static Reply Ok(std::string iBody, std::string iAction);

  MOXAuthoringService(MOXAuthoringStore& iStore, std::string iOwner, std::function<std::int64_t()> iClock,
                      Limits iLimits = {});

  // iSecurityContext is null when the request had no "SecurityContext" header. ioBody is read in
  // place (changed) and may go once this returns.
  Reply Handle(const std::string* iSecurityContext, std::string& ioBody);

  // {"error": iMessage}
  static Reply Error(int iStatus, std::string_view iMessage);
  // 503 with Retry-After: the server holds as many bytes for requests as it may.
  static Reply Busy();
  // What the client is told when the database failed it: 503 with Retry-After, or 400 for a value
  // the database cannot store.
  static Reply StoreFailed(const MOXAuthoringStoreError& iError);

 private:
  MOXAuthoringStore& mStore;
  std::string mOwner;
  std::function<std::int64_t()> mClock;
  Limits mLimits;
};
