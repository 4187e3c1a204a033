/*
 * Wraps a std::string so that a null pointer counts as the empty string, in construction and
 * assignment alike; the pointers it hands out last until the string changes.
 */
#pragma once
#include <string>
#include "MOXHostExport.h"

// The host's plain 8-bit string.
class MOXHOST_API MOXString {
 public:
  MOXString() = default;
  MOXString(const char* iText) : mText(iText ? iText : "") {}
  MOXString& operator=(const char* iText) {
    mText = iText ? iText : "";
    return *this;
  }
  const char* CastToCharPtr() const noexcept { return mText.c_str(); }
  operator const char*() const noexcept { return mText.c_str(); }
  bool IsEmpty() const noexcept { return mText.empty(); }

 private:
  std::string mText;
};
