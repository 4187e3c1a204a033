#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>
#include "MOXSpeedCache.h"
#include "MOXSpeedHash.h"

// Name lookup for the JSON classes: an open-addressing table of positions into the caller's own list
// of names, so that it owns no copy of them and survives the list's reallocation. Two allocations in
// all, none per name.
class MOXFlatNameIndex {
 public:
  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // Names are mostly ids and titles of 8 to 40 bytes.
  static std::uint32_t Hash(std::string_view iName) noexcept { return MOXSpeedHash::ShortName(iName); }

  void Reserve(std::size_t iNames) {
    std::size_t capacity = 16;
    while (capacity < 2 * iNames) capacity *= 2;
    if (capacity > mSlots.size()) Rehash(capacity);
  }

  // Asks the memory for the slot where a name of that hash is looked up first, for a lookup or an
  // insert soon after; changes nothing, whatever the hash.
  void AskFor(std::uint32_t iHash) const noexcept {
    if (!mSlots.empty()) MOXSpeedCache::AskFor(&mSlots[iHash & Mask()]);
  }

  // Position of the name, or kAbsent. iNameAt(position) gives the caller's name at that position.
  template <class NameAt>
  std::uint32_t Find(std::string_view iName, NameAt&& iNameAt) const noexcept {
    return Find(iName, Hash(iName), iNameAt);
  }
  // The same with the caller's own hash of the name, which every call for this index must use.
  template <class NameAt>
  std::uint32_t Find(std::string_view iName, std::uint32_t iHash, NameAt&& iNameAt) const noexcept {
    if (mSlots.empty()) return kAbsent;
    for (std::size_t i = iHash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = mSlots[i];
      if (slot.position == kAbsent) return kAbsent;
      if (slot.hash == iHash && iNameAt(slot.position) == iName) return slot.position;
    }
  }

  // Enters the name at iPosition unless present; true when entered.
  template <class NameAt>
  bool Insert(std::string_view iName, std::uint32_t iPosition, NameAt&& iNameAt) {
    return Insert(iName, Hash(iName), iPosition, iNameAt);
  }
  template <class NameAt>
  bool Insert(std::string_view iName, std::uint32_t iHash, std::uint32_t iPosition, NameAt&& iNameAt) {
    if (2 * (mUsed + 1) > mSlots.size()) Rehash(mSlots.empty() ? 16 : 2 * mSlots.size());
    for (std::size_t i = iHash & Mask();; i = (i + 1) & Mask()) {
      Slot& slot = mSlots[i];
      if (slot.position == kAbsent) {
        slot = {iHash, iPosition};
        ++mUsed;
        return true;
      }
      if (slot.hash == iHash && iNameAt(slot.position) == iName) return false;
    }
  }

  void Clear() noexcept {
    mSlots.clear();
    mUsed = 0;
  }

  // Empties the index and sizes it for iNames, reusing its storage when that is large enough.
  void Reset(std::size_t iNames) {
    std::size_t capacity = 16;
    while (capacity < 2 * iNames) capacity *= 2;
    mSlots.assign(capacity, Slot{});
    mUsed = 0;
  }
  void swap(MOXFlatNameIndex& ioOther) noexcept {
    mSlots.swap(ioOther.mSlots);
    std::swap(mUsed, ioOther.mUsed);
  }
  std::size_t Bytes() const noexcept { return mSlots.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = kAbsent;
  };

  std::size_t Mask() const noexcept { return mSlots.size() - 1; }

  void Rehash(std::size_t iCapacity) {
    std::vector<Slot> old(iCapacity);
    old.swap(mSlots);
    for (const Slot& slot : old) {
      if (slot.position == kAbsent) continue;
      std::size_t i = slot.hash & Mask();
      while (mSlots[i].position != kAbsent) i = (i + 1) & Mask();
      mSlots[i] = slot;
    }
  }

  std::vector<Slot> mSlots;
  std::size_t mUsed = 0;
};
