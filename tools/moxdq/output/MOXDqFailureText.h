#pragma once
#include <string>
#include "MOXResult.h"

class MOXDqFailure;

// The one line that tells the user what failed: what moxdq was doing, then the words of the host's
// exchange detail when the call failed in an exchange with the server (the detail carries the code
// the call returned), else the code's meaning; always the result code in hex.
class MOXDqFailureText {
 public:
  static std::string For(const std::string& iWhat, MOXResult iResult);
  // The failed operation, with that line and the code.
  static MOXDqFailure Failure(const std::string& iWhat, MOXResult iResult);
  static std::string Hex(MOXResult iResult);
};
