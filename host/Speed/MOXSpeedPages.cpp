/*
 * Maps private anonymous memory straight from the kernel, where a null result means failure and a
 * good one is to be returned with Unmap and the same size.
 */
#include "MOXSpeedPages.h"

namespace MOXSpeedPages {

char* MapOnHugePages(std::size_t iBytes) noexcept {
  // One huge page more than asked, and the parts before and after the aligned run given back.
  void* data = mmap(nullptr, iBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(data);
  char* const aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1});
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  // With a mapping that starts 0x1000 past a huge-page boundary, 0x1FF000 bytes go in front and
  // 0x1000 here.
  const std::size_t after = static_cast<std::size_t>(start + iBytes + kHugePage - (aligned + iBytes));
  if (after > 0) munmap(aligned + iBytes, after);
  madvise(aligned, iBytes, MADV_HUGEPAGE);
  return aligned;
}

char* MapWipedOnFork(std::size_t iBytes) noexcept {
  void* data = mmap(nullptr, iBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  // Unlike the huge-page hint, this advice must succeed.
  if (madvise(data, iBytes, MADV_WIPEONFORK) != 0) {
    munmap(data, iBytes);
    return nullptr;
  }
  return static_cast<char*>(data);
}

}  // namespace MOXSpeedPages
