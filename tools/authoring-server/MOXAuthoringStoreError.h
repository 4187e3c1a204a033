#pragma once
// What went wrong with the database during a request, as far as the answer depends on it.
#include <stdexcept>
#include <string>

class MOXAuthoringStoreError : public std::runtime_error {
 public:
  enum class Kind {
    Conflict,       // another transaction was in the way (serialization, deadlock, busy): run it again
    Lost,           // the connection broke before the transaction ended: nothing of it stayed; run it again
    CommitUnknown,  // the connection broke while committing: the write may or may not be stored
    Unreachable,    // no connection to the database could be made
    Refused,        // the database cannot store a value of the request (the client's fault)
  };
  MOXAuthoringStoreError(Kind iKind, const std::string& iMessage) : std::runtime_error(iMessage), mKind(iKind) {}
  Kind GetKind() const noexcept { return mKind; }
  bool MayRunAgain() const noexcept { return mKind == Kind::Conflict || mKind == Kind::Lost; }

 private:
  Kind mKind;
};
