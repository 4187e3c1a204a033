#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MOXResultContentText.h"
#include "MOXSpeedBytes.h"

namespace {

// The vector copy that takes out the content's backslashes while the text goes to the parser.
std::string VectorCopy(const std::string& iText) {
  std::vector<char> out(iText.size() + 16);
  const std::size_t written = MOXSpeedBytes::CopyWithout(out.data(), iText, MOXResultContentText::kRemovedByte);
  return std::string(out.data(), written);
}

// The protocol's removal is the meaning; the vector copy must give the same bytes.
TEST(BackslashRemoval, TheVectorCopyGivesWhatTheProtocolSays) {
  const std::string block(32, 'a');
  const std::string cases[] = {
      "",
      "\\",
      "\\\\\\\\",
      "no backslash at all",
      "{\\\"Title\\\": \\\"a\\\\b\\\"}",
      "\\" + block,
      block + "\\",
      std::string(15, 'x') + "\\" + std::string(16, 'y'),  // at the end of a 16-byte block
      std::string(16, 'x') + "\\" + std::string(16, 'y'),  // at the start of one
      std::string(31, 'x') + "\\\\" + std::string(31, 'y'),  // across two 32-byte blocks
      std::string(64, '\\'),
      "caf\xC3\xA9 \\ \xE2\x82\xAC\\",  // UTF-8 around it: a backslash is never inside a sequence
      std::string("nul\0\\\0", 6),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(VectorCopy(text), MOXResultContentText::WithoutBackslashes(text));
  }
}

TEST(BackslashRemoval, AgreesWithTheProtocolOnRandomTexts) {
  std::mt19937 random(4);
  std::uniform_int_distribution<int> length(0, 300), byte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    // From rare to dense backslashes, so that blocks with none, some and only backslashes all occur.
    const int per256 = round % 257;
    std::string text;
    for (int i = length(random); i > 0; --i)
      text += byte(random) < per256 ? '\\' : static_cast<char>(byte(random) == '\\' ? 'b' : byte(random));
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(VectorCopy(text), MOXResultContentText::WithoutBackslashes(text));
  }
}

}  // namespace
