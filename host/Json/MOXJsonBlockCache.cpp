#include "MOXJsonBlockCache.h"

#include <array>

namespace {

// The sizes a thread keeps blocks of; the JSON objects use one.
constexpr std::size_t kSizes = 4;

struct ThreadBlocks {
  std::array<std::size_t, kSizes> sizes{};
  std::array<MOXJsonKeptBlocks, kSizes> lists;
};

}  // namespace

MOXJsonKeptBlocks* MOXJsonKeptBlocks::Of(std::size_t iSize) noexcept {
  thread_local ThreadBlocks blocks;
  for (std::size_t i = 0; i < kSizes; ++i) {
    if (blocks.sizes[i] == iSize) return &blocks.lists[i];
    if (blocks.sizes[i] == 0) {
      blocks.sizes[i] = iSize;
      return &blocks.lists[i];
    }
  }
  return nullptr;
}

MOXJsonKeptBlocks::~MOXJsonKeptBlocks() {
  mClosed = true;
  while (void* block = Pop()) ::operator delete(block);
}
