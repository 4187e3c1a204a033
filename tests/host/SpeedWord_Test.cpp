// The word tests against what each means a byte at a time: exact at every byte, whatever its
// neighbours, so that the lowest mark is the first byte that passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>

#include "MOXSpeedWord.h"

namespace {

using Bytes = std::array<unsigned char, 8>;

std::uint64_t WordOf(const Bytes& iBytes) {
  char at[8];
  std::memcpy(at, iBytes.data(), sizeof at);
  return MOXSpeedWord::Load(at);
}

// The mask a test should give: 0x80 at each byte that passes, nothing else, in the word's order.
template <typename Passes>
std::uint64_t MaskOf(const Bytes& iBytes, Passes&& iPasses) {
  Bytes marks{};
  for (std::size_t i = 0; i < iBytes.size(); ++i) marks[i] = iPasses(iBytes[i]) ? 0x80 : 0x00;
  return WordOf(marks);
}

// Each bound's and each byte's own edges, and the bytes around them that a borrow or carry from the
// byte next door would tip over.
constexpr unsigned char kFillers[] = {0x00, 0x01, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80, 0x81, 0xFE, 0xFF};

// Every byte value at every place, among each filler and among fillers equal to the bound or test
// byte and one off it; every bound and test byte.
TEST(SpeedWord, EveryByteAtEveryPlaceAgainstEveryBoundAndByte) {
  for (int bound = 0; bound < 256; ++bound) {
    const unsigned char b = static_cast<unsigned char>(bound);
    std::array<unsigned char, std::size(kFillers) + 3> fillers{};
    std::copy(std::begin(kFillers), std::end(kFillers), fillers.begin());
    fillers[std::size(kFillers)] = static_cast<unsigned char>(b - 1);
    fillers[std::size(kFillers) + 1] = b;
    fillers[std::size(kFillers) + 2] = static_cast<unsigned char>(b + 1);
    for (const unsigned char filler : fillers) {
      for (std::size_t at = 0; at < 8; ++at) {
        for (int value = 0; value < 256; ++value) {
          Bytes bytes;
          bytes.fill(filler);
          bytes[at] = static_cast<unsigned char>(value);
          const std::uint64_t word = WordOf(bytes);
          const std::uint64_t below = MaskOf(bytes, [b](unsigned char x) { return x < b; });
          const std::uint64_t equal = MaskOf(bytes, [b](unsigned char x) { return x == b; });
          if (MOXSpeedWord::BytesBelow(word, b) != below || MOXSpeedWord::BytesEqualTo(word, b) != equal) {
            FAIL() << "bound and byte " << bound << ": byte " << value << " at " << at << " among " << int{filler} << ", below "
                   << std::hex << MOXSpeedWord::BytesBelow(word, b) << " (should be " << below << "), equal "
                   << MOXSpeedWord::BytesEqualTo(word, b) << " (should be " << equal << ")";
          }
        }
      }
    }
  }
}

// Words of random bytes drawn near the edges, so that many bytes of one word pass and many do not.
TEST(SpeedWord, MixedWordsAreMarkedByteByByte) {
  std::mt19937_64 random(20270102);
  constexpr unsigned char kNear[] = {0x00, 0x01, 0x1F, 0x20, 0x21, 0x22, 0x5C, 0x7F, 0x80, 0x81, 0xA0, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes;
    for (auto& byte : bytes) byte = kNear[random() % std::size(kNear)];
    const std::uint64_t word = WordOf(bytes);
    for (const unsigned char b : kNear) {
      ASSERT_EQ(MOXSpeedWord::BytesBelow(word, b), MaskOf(bytes, [b](unsigned char x) { return x < b; })) << int{b};
      ASSERT_EQ(MOXSpeedWord::BytesEqualTo(word, b), MaskOf(bytes, [b](unsigned char x) { return x == b; })) << int{b};
    }
    ASSERT_EQ(MOXSpeedWord::BytesNotAscii(word), MaskOf(bytes, [](unsigned char x) { return x >= 0x80; }));
  }
}

// The lowest mark names the first byte in memory that passes, with later ones marked too.
TEST(SpeedWord, TheFirstMarkIsTheFirstByteInMemory) {
  for (std::size_t first = 0; first < 8; ++first) {
    for (const unsigned char later : {0x00, 0x41}) {
      Bytes bytes;
      bytes.fill(0x41);
      bytes[first] = 0x00;
      for (std::size_t i = first + 1; i < 8; ++i) bytes[i] = later;
      const std::uint64_t mask = MOXSpeedWord::BytesEqualTo(WordOf(bytes), 0x00);
      ASSERT_NE(mask, 0u);
      EXPECT_EQ(MOXSpeedWord::FirstMarked(mask), static_cast<int>(first)) << "later bytes " << int{later};
    }
  }
}

}  // namespace
