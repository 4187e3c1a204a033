#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "MOXHostExport.h"

class MOXIReportObject;

// Where a check keeps the tuple of each (first object, status): open addressing in one flat array,
// so that a lookup touches one cache line instead of a bucket and a chain of nodes. A slot holds the
// tuple's place in the check's list and the tuple itself, so that a lookup reads nothing else. The
// object is an identity only, never dereferenced; null is a valid key (a tuple without objects).
class MOXHOST_API MOXTupleIndex {
 public:
  // 24 bytes; a check never holds 2^32 tuples.
  struct Entry {
    const void* object;
    MOXIReportObject* tuple;  // held by the check's list at place; a caller may change it with the list
    int status;
    std::uint32_t place;
  };

  // The entry stored for the key, or null; valid until the next Insert.
  Entry* Find(const void* iObject, int iStatus) noexcept;
  const Entry* Find(const void* iObject, int iStatus) const noexcept {
    return const_cast<MOXTupleIndex*>(this)->Find(iObject, iStatus);
  }
  // Stores an entry for a key that is not there yet. Throws std::bad_alloc when the table cannot grow
  // or the place does not fit.
  void Insert(const void* iObject, int iStatus, std::size_t iPlace, MOXIReportObject* iTuple);

 private:
  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);

  std::size_t Start(const void* iObject, int iStatus) const noexcept;
  void Grow();

  std::vector<Entry> mSlots;  // a power of two in size, at most half full; a free slot's place is kFree
  std::size_t mCount = 0;
};
