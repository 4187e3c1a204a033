/*
 * Keeps its own copy of the text, with a null pointer taken as the empty string; ConvertToChar
 * gives a pointer into that copy, good until the object is assigned to or destroyed.
 */
#pragma once
#include <string>
#include "MOXHostExport.h"

// The host's thread-safe system string (UTF-8 inside).
class MOXHOST_API MOXSysTSUnicodeString {
 public:
  MOXSysTSUnicodeString() = default;
  MOXSysTSUnicodeString(const char* iText) : mText(iText ? iText : "") {}
  MOXSysTSUnicodeString& operator=(const char* iText) {
    mText = iText ? iText : "";
    return *this;
  }
  MOXSysTSUnicodeString(const MOXSysTSUnicodeString&) = default;
  MOXSysTSUnicodeString& operator=(const MOXSysTSUnicodeString&) = default;
  const char* ConvertToChar() const noexcept { return mText.c_str(); }
  bool IsEmpty() const noexcept { return mText.empty(); }

 private:
  std::string mText;
};
