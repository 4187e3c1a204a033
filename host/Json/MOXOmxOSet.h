#pragma once
#include <memory>
#include <string_view>
#include <vector>
#include "MOXHostExport.h"
#include "MOXUnicodeString.h"

// A set of names, yielded in the order they were first inserted (for member names: document order).
class MOXHOST_API MOXOmxOSet {
 public:
  using const_iterator = std::vector<MOXUnicodeString>::const_iterator;
  // Adds the name unless present; returns true when added.
  bool Insert(const MOXUnicodeString& iName);
  bool Contains(const MOXUnicodeString& iName) const;
  int Size() const noexcept { return static_cast<int>(mNames.size()); }
  void Clear() noexcept;
  const_iterator begin() const noexcept { return mNames.begin(); }
  const_iterator end() const noexcept { return mNames.end(); }

 private:
  friend class MOXJsonBuiltObject;
  friend class MOXJsonLoadedObject;
  // Appends a name the caller knows to be absent.
  void AppendUnique(std::string_view iName);
  void Reserve(std::size_t iNames) { mNames.reserve(iNames); }

  std::vector<MOXUnicodeString> mNames;
  struct Index;
  std::shared_ptr<Index> mIndex;  // built only when the set grows large
};
