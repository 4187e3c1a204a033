#pragma once
// Advice to the kernel about the pages of buffers the host layer owns. Advice is a hint: a buffer
// works the same when the kernel does not take it.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "MOXHostExport.h"

namespace MOXSpeedPages {

inline constexpr std::size_t kPage = 4096;
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Gives iAdvice for the whole pages of iPageBytes inside [iStart, iStart + iBytes): the bytes around
// them may share a page with someone else's. True when the kernel took it (or there was no whole page).
inline bool AdviseWhole(void* iStart, std::size_t iBytes, std::size_t iPageBytes, int iAdvice) noexcept {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(iStart);
  const std::uintptr_t begin = (start + iPageBytes - 1) & ~std::uintptr_t{iPageBytes - 1};
  const std::uintptr_t end = (start + iBytes) & ~std::uintptr_t{iPageBytes - 1};
  return end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, iAdvice) == 0;
}

// For a buffer of two huge pages or more that is about to be written for the first time: in huge
// pages a first write costs one page fault per 2 MB instead of one per 4 KB (the large rows of
// "weight" and "attached results reader").
inline void PreferHugePages(void* iStart, std::size_t iBytes) noexcept {
  if (iBytes >= 2 * kHugePage) AdviseWhole(iStart, iBytes, kHugePage, MADV_HUGEPAGE);
}

// For a buffer kept for a next use: the kernel may take its pages when it is short of memory, and
// otherwise the next use finds them in place instead of faulting in and zeroing fresh ones. True
// when the kernel took the advice.
inline bool MayReclaim(void* iStart, std::size_t iBytes) noexcept { return AdviseWhole(iStart, iBytes, kPage, MADV_FREE); }

// A fresh mapping of iBytes (a multiple of kHugePage) that starts on a huge page, advised onto huge
// pages before it is touched; null when none can be had. Give it back with Unmap.
MOXHOST_API char* MapOnHugePages(std::size_t iBytes) noexcept;
// A fresh mapping of iBytes (whole pages) that every child of a fork sees zero-filled, whatever way it
// was forked (fork handlers or not): for state that must never reach two processes, such as random
// bytes taken ahead. Testing the state then needs no system call, where asking getpid() for each use
// cost about 0.6 us, three times per create and attach. Null when the kernel cannot wipe on fork.
MOXHOST_API char* MapWipedOnFork(std::size_t iBytes) noexcept;

inline void Unmap(char* iData, std::size_t iBytes) noexcept {
  if (iData) munmap(iData, iBytes);
}

}  // namespace MOXSpeedPages
