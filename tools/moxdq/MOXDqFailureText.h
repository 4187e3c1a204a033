#pragma once
#include <string>
#include "MOXResult.h"

// The one line that tells the user what failed: the words of the host's last exchange with the
// server when that exchange is what failed, else what moxdq was doing and the code's meaning; always
// the result code in hex.
class MOXDqFailureText {
 public:
  static std::string For(const std::string& iWhat, MOXResult iResult);
  // Drops the last exchange's detail, so that a failure before any request is not told as an older one.
  static void Forget();
  static std::string Hex(MOXResult iResult);
};
