#pragma once
#include <string_view>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

// The UTF-8 form of a MOXUnicodeString. It refers to the string's bytes: keep the string alive.
class MOXHOST_API MOXOmxUTF8String {
 public:
  MOXOmxUTF8String(const MOXUnicodeString& iText) noexcept : mBytes(iText.View()) {}
  explicit MOXOmxUTF8String(std::string_view iBytes) noexcept : mBytes(iBytes) {}
  std::string_view View() const noexcept { return mBytes; }

 private:
  std::string_view mBytes;
};
