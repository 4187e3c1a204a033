#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "MOXHostExport.h"

// Where a check keeps the tuple of each (first object, status): open addressing in one flat array,
// so that a lookup touches one cache line instead of a bucket and a chain of nodes. The object is an
// identity only, never dereferenced; null is a valid key (a tuple without objects).
class MOXHOST_API MOXTupleIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The place stored for the key, or kNone.
  std::size_t Find(const void* iObject, int iStatus) const noexcept;
  // Stores a place for a key that is not there yet. Throws std::bad_alloc when the table cannot grow.
  void Insert(const void* iObject, int iStatus, std::size_t iPlace);

 private:
  // 16 bytes, so that four slots share a cache line; a check never holds 2^32 tuples.
  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);
  struct Slot {
    const void* mObject = nullptr;
    int mStatus = 0;
    std::uint32_t mPlace = kFree;
  };

  std::size_t Start(const void* iObject, int iStatus) const noexcept;
  void Grow();

  std::vector<Slot> mSlots;  // a power of two in size, at most half full
  std::size_t mCount = 0;
};
