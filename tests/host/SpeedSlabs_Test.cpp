// Blocks from the thread's slabs: each one is its own, aligned, as large as asked, and stays intact
// until it is given back, whatever is taken and given around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MOXSpeedSlabs.h"

namespace {

struct Block {
  unsigned char* data;
  std::size_t bytes;
  unsigned char mark;
};

Block TakeMarked(std::size_t iBytes, unsigned char iMark) {
  auto* data = static_cast<unsigned char*>(MOXSpeedSlabs::Take(iBytes));
  EXPECT_NE(data, nullptr) << iBytes;
  if (data) std::memset(data, iMark, iBytes);
  return Block{data, iBytes, iMark};
}

bool Intact(const Block& iBlock) {
  return std::all_of(iBlock.data, iBlock.data + iBlock.bytes, [&](unsigned char c) { return c == iBlock.mark; });
}

}  // namespace

TEST(SpeedSlabs, GivesEachBlockItsOwnAlignedRoomAcrossManySlabs) {
  // Sizes at the edges of the rounding and of a slab's room, enough of them to fill many slabs.
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 350, MOXSpeedSlabs::kLargestBlock - 1, MOXSpeedSlabs::kLargestBlock};
  std::vector<Block> blocks;
  for (int round = 0; round < 200; ++round)
    for (const std::size_t bytes : sizes) blocks.push_back(TakeMarked(bytes, static_cast<unsigned char>(blocks.size())));

  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  for (const Block& block : blocks) {
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data) % 16, 0u);
    EXPECT_TRUE(Intact(block)) << block.bytes;
    const auto start = reinterpret_cast<std::uintptr_t>(block.data);
    spans.emplace_back(start, start + std::max<std::size_t>(block.bytes, 1));
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << "blocks overlap";

  // Every other block given back first: the rest stay as they were, and new blocks do not land on them.
  for (std::size_t i = 0; i < blocks.size(); i += 2) MOXSpeedSlabs::Give(blocks[i].data);
  std::vector<Block> later;
  for (int i = 0; i < 100; ++i) later.push_back(TakeMarked(350, 0xA5));
  for (std::size_t i = 1; i < blocks.size(); i += 2) EXPECT_TRUE(Intact(blocks[i])) << i;
  for (const Block& block : later) EXPECT_TRUE(Intact(block));
  for (std::size_t i = 1; i < blocks.size(); i += 2) MOXSpeedSlabs::Give(blocks[i].data);
  for (const Block& block : later) MOXSpeedSlabs::Give(block.data);
}

TEST(SpeedSlabs, RefusesALargerBlockAndIgnoresNull) {
  EXPECT_EQ(MOXSpeedSlabs::Take(MOXSpeedSlabs::kLargestBlock + 1), nullptr);
  EXPECT_EQ(MOXSpeedSlabs::Take(static_cast<std::size_t>(-1)), nullptr);
  MOXSpeedSlabs::Give(nullptr);
}
