#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

// Advice to the kernel about the memory of a buffer this layer owns.
namespace MOXJsonPages {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Gives iAdvice for the whole pages inside [iStart, iStart + iBytes): the bytes around them may share
// a page with someone else's. True when the kernel took it (or there was no whole page).
inline bool AdviseWholePages(void* iStart, std::size_t iBytes, int iAdvice) noexcept {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(iStart);
  const std::uintptr_t begin = (start + kPage - 1) & ~std::uintptr_t{kPage - 1};
  const std::uintptr_t end = (start + iBytes) & ~std::uintptr_t{kPage - 1};
  return end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, iAdvice) == 0;
}

}  // namespace MOXJsonPages
