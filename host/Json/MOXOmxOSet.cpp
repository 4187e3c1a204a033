#include "MOXOmxOSet.h"

#include "MOXFlatNameIndex.h"

namespace {
// Below this size a scan is cheaper than hashing.
constexpr std::size_t kIndexedFrom = 16;
}  // namespace

struct MOXOmxOSet::Index {
  MOXFlatNameIndex table;
};

bool MOXOmxOSet::Contains(const MOXUnicodeString& iName) const {
  if (mIndex) {
    return mIndex->table.Find(iName.View(), [this](std::uint32_t i) { return mNames[i].View(); }) !=
           MOXFlatNameIndex::kAbsent;
  }
  for (const MOXUnicodeString& name : mNames) {
    if (name == iName) return true;
  }
  return false;
}

bool MOXOmxOSet::Insert(const MOXUnicodeString& iName) {
  if (!mIndex && mNames.size() < kIndexedFrom) {
    if (Contains(iName)) return false;
    mNames.push_back(iName);
    return true;
  }
  const auto nameAt = [this](std::uint32_t i) { return mNames[i].View(); };
  if (!mIndex) {
    mIndex = std::make_shared<Index>();
    mIndex->table.Reserve(mNames.size() + 1);
    for (std::size_t i = 0; i < mNames.size(); ++i) {
      mIndex->table.Insert(mNames[i].View(), static_cast<std::uint32_t>(i), nameAt);
    }
  } else if (mIndex.use_count() > 1) {
    mIndex = std::make_shared<Index>(*mIndex);  // copies of a set share the index until one changes
  }
  if (!mIndex->table.Insert(iName.View(), static_cast<std::uint32_t>(mNames.size()), nameAt)) return false;
  mNames.push_back(iName);
  return true;
}

void MOXOmxOSet::AppendUnique(std::string_view iName) {
  // An index would be stale now; it is rebuilt on the next Insert.
  mIndex.reset();
  mNames.emplace_back(iName);
}

void MOXOmxOSet::Clear() noexcept {
  mNames.clear();
  mIndex.reset();
}
