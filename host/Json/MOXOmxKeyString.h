#pragma once
#include <string>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

// A member name.
class MOXHOST_API MOXOmxKeyString {
 public:
  MOXOmxKeyString(const char* iName) : mName(iName ? iName : "") {}
  MOXOmxKeyString(const MOXUnicodeString& iName) : mName(iName.UTF8()) {}
  MOXOmxKeyString(std::string_view iName) : mName(iName) {}
  std::string_view View() const noexcept { return mName; }

 private:
  std::string mName;
};
