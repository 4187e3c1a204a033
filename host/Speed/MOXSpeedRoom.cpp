#include "MOXSpeedRoom.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "MOXSpeedPages.h"

std::size_t MOXSpeedRoom::LargeTextBytes() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageBytes = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageBytes <= 0) return 0;
  return std::min(static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageBytes), kMostBytes);
}

std::string MOXSpeedRoom::ForLargeText() noexcept {
  std::string room;
  try {
    room.reserve(LargeTextBytes());
  } catch (const std::exception&) {
    // No address space for it (a limit on it, or memory accounted strictly): a plain string.
    return std::string();
  }
  MOXSpeedPages::PreferHugePages(room.data(), room.capacity());
  return room;
}
