#pragma once
// How the members of a loaded object are walked: in document order, a repeated name counting where it
// first occurs. Shared by the loaded objects and the views of them, so both see the same members.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "MOXFlatNameIndex.h"
#include "MOXHostExport.h"
#include "MOXSpeedHash.h"

namespace MOXJsonFirstOccurrences {

// Objects up to this many members are searched by a scan; larger ones get an index.
inline constexpr std::size_t kScanLimit = 8;

// Loads of the first and the last bytes of a name (overlapping when it is short): two of them hold
// every byte of a name of 4 to 16 bytes.
template <class Word>
inline bool SameEnds(const char* a, const char* b, std::size_t iSize) noexcept {
  Word a1, a2, b1, b2;
  std::memcpy(&a1, a, sizeof(Word));
  std::memcpy(&b1, b, sizeof(Word));
  std::memcpy(&a2, a + iSize - sizeof(Word), sizeof(Word));
  std::memcpy(&b2, b + iSize - sizeof(Word), sizeof(Word));
  return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}

// Member names are short and often differ only at the end: compared in a few loads, without a call.
inline bool SameName(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    if (n <= 16) return SameEnds<std::uint64_t>(a.data(), b.data(), n);
    return a.back() == b.back() && std::memcmp(a.data(), b.data(), n) == 0;
  }
  if (n >= 4) return SameEnds<std::uint32_t>(a.data(), b.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The names a walk of a large object has seen. Each thread keeps the storage of one for its next
// walk (a fresh one of this size would cost page faults on every call); a walk inside a walk gets its
// own. The kept storage lives in the host library, once per thread for every module that walks: a
// thread_local in this header would give each module that includes it a copy of its own, and a
// module loaded with dlopen a thread-local block on the heap (see docs/reliability.md).
class SeenNames {
 public:
  explicit SeenNames(std::size_t iNames) : mKept(Kept()), mBorrowed(!mKept.inUse) {
    if (mBorrowed) {
      mKept.inUse = true;
      index.swap(mKept.index);
      names.swap(mKept.names);
    }
    index.Reset(iNames);
    names.clear();
    names.reserve(iNames);
  }
  ~SeenNames() {
    if (!mBorrowed) return;
    if (index.Bytes() + names.capacity() * sizeof(std::string_view) <= kKeptBytes) {
      index.swap(mKept.index);
      names.swap(mKept.names);
    }
    mKept.inUse = false;
  }
  SeenNames(const SeenNames&) = delete;
  SeenNames& operator=(const SeenNames&) = delete;

  MOXFlatNameIndex index;
  std::vector<std::string_view> names;

 private:
  static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
  struct Storage {
    MOXFlatNameIndex index;
    std::vector<std::string_view> names;
    bool inUse = false;
  };
  MOXHOST_API static Storage& Kept();

  Storage& mKept;
  bool mBorrowed;
};


// The hash the indexes of large objects are keyed by.
inline std::uint32_t NameHash(std::string_view iName) noexcept { return MOXSpeedHash::PathName(iName); }

// Calls iVisit(name, value) for each member whose name has not occurred before it, in document order,
// until iVisit returns false. iStored is the object's member count, duplicates included.
template <class Visit>
void Walk(simdjson::dom::object iObject, std::size_t iStored, Visit&& iVisit) {
  if (iStored <= kScanLimit) {
    // A name counts where it first occurs: compare with the few names before it. Plain arrays that
    // are not cleared first: an array of views was zeroed for every small object walked (a few
    // rep stos per element of a large content, about 1 ns per check outcome of the rebuild).
    const char* seenData[kScanLimit];
    std::size_t seenSize[kScanLimit];
    std::size_t count = 0;
    std::uint64_t bits = 0;
    for (auto it = iObject.begin(), end = iObject.end(); it != end; ++it) {
      const std::string_view key = it.key();
      const std::uint64_t bit = MOXSpeedHash::LengthAndLastByteBit(key);
      bool repeated = false;
      if (bits & bit) {
        for (std::size_t i = 0; i < count && !repeated; ++i) repeated = SameName({seenData[i], seenSize[i]}, key);
        if (repeated) continue;
      }
      bits |= bit;
      seenData[count] = key.data();
      seenSize[count++] = key.size();
      if (!iVisit(key, it.value())) return;
    }
    return;
  }
  // One pass that sets names seen aside as it goes, so that a walk reads each member once and a walk
  // that stops early has paid for what it read only.
  SeenNames seen(iStored);
  const auto nameAt = [&seen](std::uint32_t i) { return seen.names[i]; };
  for (auto it = iObject.begin(), end = iObject.end(); it != end; ++it) {
    const std::string_view key = it.key();
    if (!seen.index.Insert(key, NameHash(key), static_cast<std::uint32_t>(seen.names.size()), nameAt)) continue;
    seen.names.push_back(key);
    if (!iVisit(key, it.value())) return;
  }
}

}  // namespace MOXJsonFirstOccurrences
