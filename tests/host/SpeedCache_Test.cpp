// Asking the caches for a line ahead of a read: whatever the address, nothing changes and nothing faults.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "MOXFlatNameIndex.h"
#include "MOXSpeedCache.h"

TEST(SpeedCache, AskingForAnyAddressChangesNothingAndNeverFaults) {
  // Each slot holds its own number, so a write to any slot other than with the same value shows up
  // against the copy.
  std::vector<std::uint64_t> table(1024);
  std::iota(table.begin(), table.end(), 0);
  const std::vector<std::uint64_t> before = table;

  const std::size_t page = 4096;
  // Mapping a page and giving it back yields an address the process had a moment ago but no longer
  // owns, where an ordinary read would fault.
  void* unmapped = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(unmapped, MAP_FAILED);
  ASSERT_EQ(munmap(unmapped, page), 0);

  const struct {
    const char* what;
    const void* address;
  } cases[] = {
      {"null", nullptr},
      {"the first slot", table.data()},
      {"a slot in the middle", table.data() + 512},
      {"one past the end", table.data() + table.size()},
      {"an address of the kernel's", reinterpret_cast<const void*>(std::uintptr_t{0xFFFF800000000000})},
      {"a page given back", unmapped},
  };
  for (const auto& c : cases) {
    MOXSpeedCache::AskFor(c.address);
    EXPECT_EQ(table, before) << c.what;
  }
}

TEST(SpeedCache, AskingANameIndexForAnySlotChangesNothing) {
  const std::vector<std::string_view> names = {"a", "0123456789abcdef0123456789abcdef", "x/y/z"};
  // The index is given numbers, and turns a number back into its name through this function, so
  // names must keep its order and outlive the lookups.
  const auto nameAt = [&names](std::uint32_t i) { return names[i]; };

  MOXFlatNameIndex empty;
  MOXFlatNameIndex filled;
  for (std::uint32_t i = 0; i < names.size(); ++i) ASSERT_TRUE(filled.Insert(names[i], i, nameAt));

  // The hashes need not belong to a stored name: small values, both sides of 16, the largest value
  // and one real hash are asked of an empty and a filled index, and each lookup must answer as
  // before.
  for (const std::uint32_t hash : {0u, 1u, 15u, 16u, 0x7FFFFFFFu, 0xFFFFFFFFu, MOXFlatNameIndex::Hash(names[1])}) {
    empty.AskFor(hash);
    filled.AskFor(hash);
    EXPECT_EQ(empty.Find(names[0], nameAt), MOXFlatNameIndex::kAbsent) << hash;
    for (std::uint32_t i = 0; i < names.size(); ++i) EXPECT_EQ(filled.Find(names[i], nameAt), i) << hash;
    EXPECT_EQ(filled.Find("missing", nameAt), MOXFlatNameIndex::kAbsent) << hash;
  }
}
