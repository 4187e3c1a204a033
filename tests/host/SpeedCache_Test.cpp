// Asking the caches for a line ahead of a read: whatever the address, nothing changes and nothing faults.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "MOXSpeedCache.h"

TEST(SpeedCache, AskingForAnyAddressChangesNothingAndNeverFaults) {
  std::vector<std::uint64_t> table(1024);
  std::iota(table.begin(), table.end(), 0);
  const std::vector<std::uint64_t> before = table;

  const std::size_t page = 4096;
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
