#include "MOXDqFailureText.h"

#include <cstdio>

std::string MOXDqFailureText::Hex(MOXResult iResult) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned int>(iResult));
  return text;
}

void MOXDqFailureText::Forget() {}

std::string MOXDqFailureText::For(const std::string& iWhat, MOXResult iResult) {
  return iWhat + ": " + MOXResultMeaning(iResult) + " (result " + Hex(iResult) + ")";
}
