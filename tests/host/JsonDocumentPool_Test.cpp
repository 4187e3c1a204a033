// The documents kept for the next load: a small text takes the smallest room that holds it, so that
// a small load on one thread does not take the room a larger load on another is about to need.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "MOXJsonDocumentPool.h"

namespace {

TEST(JsonDocumentPool, GivesATextTheSmallestKeptRoomThatHoldsIt) {
  MOXJsonDocumentPool& pool = MOXJsonDocumentPool::Instance();
  // Whatever earlier loads of this process left in the pool is held out of the way.
  const auto heldA = pool.Acquire(1);
  const auto heldB = pool.Acquire(1);
  constexpr std::size_t kSmall = std::size_t{1} << 12;
  constexpr std::size_t kLarger = std::size_t{8} << 20;
  static_assert(kLarger <= MOXJsonDocumentPool::kLargestKept);
  {
    auto small = pool.Acquire(kSmall);
    auto larger = pool.Acquire(kLarger);
    ASSERT_GE(larger->capacity(), kLarger);
    small.reset();
    larger.reset();  // the larger one goes back last
  }
  const auto forSmall = pool.Acquire(kSmall);
  EXPECT_GE(forSmall->capacity(), kSmall);
  EXPECT_LT(forSmall->capacity(), kLarger);
  const auto forLarger = pool.Acquire(kLarger);
  EXPECT_GE(forLarger->capacity(), kLarger);
}

}  // namespace
