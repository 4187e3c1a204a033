#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MOXSpeedBytes.h"

namespace {

// What the search means, a byte at a time.
const char* FirstAtLeast(const char* iFrom, const char* iEnd, unsigned char iBound) {
  while (iFrom < iEnd && static_cast<unsigned char>(*iFrom) < iBound) ++iFrom;
  return iFrom;
}

// Every length across the 16- and 32-byte blocks and their tails, every start within a block, and a
// byte at or above the bound at every place (just at the bound, far above, with the top bit set, so
// that a signed comparison would miss it), or none.
TEST(SpeedBytesFindAtLeast, FindsTheFirstByteAtOrAboveTheBoundWherePlainLoopsWould) {
  struct Bound {
    unsigned char bound;
    char below;                   // a byte under it
    std::vector<char> atOrAbove;  // bytes that stop the search
  };
  const Bound bounds[] = {
      {0x7F, 'a', {'\x7F', '\x80', '\xC3', '\xFF'}},
      {0x80, '\x7F', {'\x80', '\xFF'}},
      {0x01, '\0', {'\x01', 'z', '\xFF'}},
      {0xFF, '\xFE', {'\xFF'}},
  };
  for (const Bound& b : bounds) {
    for (std::size_t start = 0; start < 4; ++start) {
      for (std::size_t length = 0; length <= 100; ++length) {
        const std::string none(start + length, b.below);
        const char* const from = none.data() + start;
        ASSERT_EQ(MOXSpeedBytes::FindAtLeast(from, from + length, b.bound), from + length) << length;
        for (const char stop : b.atOrAbove) {
          for (std::size_t at = 0; at < length; ++at) {
            std::string text = none;
            text[start + at] = stop;
            if (at + 1 < length) text[start + at + 1] = stop;  // a second one after it does not count
            const char* const begin = text.data() + start;
            ASSERT_EQ(MOXSpeedBytes::FindAtLeast(begin, begin + length, b.bound), FirstAtLeast(begin, begin + length, b.bound))
                << "bound " << int{b.bound} << ", length " << length << ", at " << at;
          }
        }
      }
    }
  }
}

TEST(SpeedBytesFindAtLeast, BoundZeroStopsAtOnceAndAnEmptyRangeAtItsEnd) {
  const std::string text = "abc";
  EXPECT_EQ(MOXSpeedBytes::FindAtLeast(text.data(), text.data() + text.size(), 0), text.data());
  EXPECT_EQ(MOXSpeedBytes::FindAtLeast(text.data() + 1, text.data() + 1, 0x7F), text.data() + 1);
}

}  // namespace
