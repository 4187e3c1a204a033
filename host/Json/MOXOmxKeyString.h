#pragma once
#include <string>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

// A member name. Made from a named string it refers to that string's bytes, so that looking up the
// names GetKeys gave costs no copy; made from anything else it holds its own copy.
class MOXHOST_API MOXOmxKeyString {
 public:
  MOXOmxKeyString(const char* iName) : mOwned(iName ? iName : ""), mName(mOwned) {}
  MOXOmxKeyString(const MOXUnicodeString& iName) noexcept : mName(iName.View()) {}
  MOXOmxKeyString(MOXUnicodeString&& iName) : mOwned(std::move(iName.UTF8())), mName(mOwned) {}
  MOXOmxKeyString(std::string_view iName) : mOwned(iName), mName(mOwned) {}
  MOXOmxKeyString(const MOXOmxKeyString& iOther) : mOwned(iOther.mOwned), mName(iOther.Owns() ? mOwned : iOther.mName) {}
  MOXOmxKeyString& operator=(const MOXOmxKeyString& iOther) {
    if (this != &iOther) {
      mOwned = iOther.mOwned;
      mName = iOther.Owns() ? std::string_view(mOwned) : iOther.mName;
    }
    return *this;
  }
  std::string_view View() const noexcept { return mName; }

 private:
  bool Owns() const noexcept { return mName.data() == mOwned.data(); }

  std::string mOwned;
  std::string_view mName;
};
