#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "MOXHostExport.h"

class MOXIReportObject;

// Where a check keeps the tuple of each (first object, status): open addressing in one flat array,
// so that a lookup touches one slot instead of a bucket and a chain of nodes. A slot holds the
// tuple's place in the check's list and the tuple itself, so that a lookup reads nothing else.
//
// A key is the object's identity (never dereferenced; null for a tuple without objects) and an order:
// a number that follows the order in which objects are looked up, when there is one (a session
// object's serial), so that objects met one after the other find their slots side by side and a
// large report walks its index in order instead of missing the cache once per outcome. Objects
// without a serial take a hash of their identity as their order. An object's tuples of every status
// start side by side (passed, then the others), so that the slot asked for ahead serves whatever
// status the object is judged with next.
class MOXHOST_API MOXTupleIndex {
 public:
  struct Key {
    const void* identity;
    std::uint64_t order;
  };
  static Key KeyOf(const void* iIdentity) noexcept;
  static Key KeyOf(const void* iIdentity, std::uint64_t iSerial) noexcept { return Key{iIdentity, iSerial}; }

  struct Entry {
    Key key;
    MOXIReportObject* tuple;  // held by the check's list at place; a caller may change it with the list
    int status;
    std::uint32_t place;  // kFree in a free slot; a check never holds 2^32 tuples
  };

  // The entry stored for the key, or null; valid until the next Insert.
  Entry* Find(Key iKey, int iStatus) noexcept;
  // Asks the memory for the slots where the key of that order would be looked up first, of every
  // status, so that a lookup soon after finds them in the cache. Changes nothing; any order is allowed.
  void Prefetch(std::uint64_t iOrder) const noexcept;
  // Stores an entry for a key that is not there yet. Throws std::bad_alloc when the table cannot grow
  // or the place does not fit.
  void Insert(Key iKey, int iStatus, std::size_t iPlace, MOXIReportObject* iTuple);

 private:
  static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);

  std::size_t Start(std::uint64_t iOrder, int iStatus) const noexcept;
  void Grow();

  std::vector<Entry> mSlots;  // a power of two in size, at most half full
  unsigned mBits = 0;         // log2 of the size
  std::size_t mCount = 0;
};
