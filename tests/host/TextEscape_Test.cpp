#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>

#include "MOXTextEscape.h"
#include "MOXUnicodeString.h"
#include "MOXUtf8.h"

namespace {

using namespace std::string_literals;

const std::string kFFFD = "\xEF\xBF\xBD";

std::string Markup(std::string_view iText) {
  std::string out;
  MOXTextEscape::Markup(out, iText);
  return out;
}

std::string FromUnicodeString(const std::string& iBytes) {
  MOXUnicodeString text;
  text.BuildFromUTF8(iBytes.data(), iBytes.size());
  return text.UTF8();
}

// What a JSON writer's output looks like after the escape: U+FFFD spelled as an escape.
std::string SpelledForJson(std::string iText) {
  for (std::size_t at; (at = iText.find(kFFFD)) != std::string::npos;) iText.replace(at, kFFFD.size(), "\\ufffd");
  return iText;
}

struct RepairCase {
  const char* what;
  std::string bytes;
  std::string repaired;
};

// Each maximal ill-formed subpart is one U+FFFD, wherever the text goes.
TEST(TextEscape, RepairsUtf8TheSameWayForEveryDestination) {
  const RepairCase cases[] = {
      {"well formed", "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"Unicode's example of maximal subparts", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
       "a" + kFFFD + kFFFD + kFFFD + "b" + kFFFD + "c" + kFFFD + kFFFD + "d"},
      {"truncated three-byte sequence", "x\xE2\x82y", "x" + kFFFD + "y"},
      {"truncated four-byte sequence at the end", "x\xF0\x9F\x98", "x" + kFFFD},
      {"overlong", "\xC0\xAF", kFFFD + kFFFD},
      {"surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
      {"impossible byte", "\xFF", kFFFD},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MOXUtf8::Repaired(c.bytes), c.repaired);
    EXPECT_EQ(MOXUtf8::IsValid(c.bytes), c.bytes == c.repaired);
    EXPECT_EQ(FromUnicodeString(c.bytes), c.repaired);
    EXPECT_EQ(MOXTextEscape::ForTerminal(c.bytes), c.repaired);
    EXPECT_EQ(Markup(c.bytes), c.repaired);
    EXPECT_EQ(MOXTextEscape::ForJsonOutput("\"" + c.bytes + "\""), "\"" + SpelledForJson(c.repaired) + "\"");
  }
}

struct EscapeCase {
  const char* what;
  std::string text;
  std::string terminal;
  std::string json;  // of the text inside a JSON string
  std::string markup;
};

TEST(TextEscape, KeepsATextOnItsLineAndOutOfTheTerminalsControl) {
  const EscapeCase cases[] = {
      {"escape sequence", "a\x1B[2Jb", "a\\x1B[2Jb", "a\x1B[2Jb", "a" + kFFFD + "[2Jb"},
      {"line feed and tab", "a\nb\tc", "a\\x0Ab\\x09c", "a\nb\tc", "a\nb\tc"},
      {"DEL", "a\x7F", "a\\x7F", "a\\u007f", "a\x7F"},
      {"C1 control", "a\xC2\x9B" "b", "a\\u009Bb", "a\\u009bb", "a\xC2\x9B" "b"},
      {"right-to-left override", "x\xE2\x80\xAEy", "x\\u202Ey", "x\\u202ey", "x\xE2\x80\xAEy"},
      {"line separator", "x\xE2\x80\xA8y", "x\\u2028y", "x\\u2028y", "x\xE2\x80\xA8y"},
      {"markup's specials", "<a href='x'>&\"", "<a href='x'>&\"", "<a href='x'>&\"",
       "&lt;a href=&#39;x&#39;&gt;&amp;&quot;"},
      {"noncharacter U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBF", "\xEF\xBF\xBF", kFFFD},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MOXTextEscape::ForTerminal(c.text), c.terminal);
    EXPECT_EQ(MOXTextEscape::ForJsonOutput(c.text), c.json);
    EXPECT_EQ(Markup(c.text), c.markup);
  }
}

// A finished JSON document is looked at a block of bytes at a time: what is not plain ASCII is
// found at every place of a long text, across the blocks and in their tails.
TEST(TextEscape, JsonOutputFindsWhatItSpellsAnywhereInALongDocument) {
  const std::pair<std::string, std::string> spelled[] = {
      {"\x7F", "\\u007f"}, {"\xC2\x9B", "\\u009b"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\\ufffd"}, {"\xE2\x80\xAE", "\\u202e"}};
  for (const auto& [bytes, json] : spelled) {
    for (std::size_t at = 0; at <= 80; ++at) {
      const std::string before(at, 'a'), after(80 - at, '}');
      SCOPED_TRACE(::testing::PrintToString(bytes) + " at " + std::to_string(at));
      ASSERT_EQ(MOXTextEscape::ForJsonOutput(before + bytes + after + bytes), before + json + after + json);
    }
  }
}

// Markup is looked at eight bytes a step: what gets a reference or a replacement is found at every
// place of a long text, and what passes (tab, line feed, carriage return, text beyond ASCII) passes.
TEST(TextEscape, MarkupFindsWhatItEscapesAnywhereInALongText) {
  const std::pair<std::string, std::string> spelled[] = {
      {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&#39;"}, {"\x01", kFFFD},
      {"\x1F", kFFFD}, {"\xFF", kFFFD}, {"\xEF\xBF\xBE", kFFFD}, {"\t", "\t"}, {"\n", "\n"}, {"\r", "\r"},
      {"\x7F", "\x7F"}, {"\xC3\xA9", "\xC3\xA9"}, {" ", " "}};
  for (const auto& [bytes, markup] : spelled) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const std::string before(at, 'a'), after(40 - at, '~');
      SCOPED_TRACE(::testing::PrintToString(bytes) + " at " + std::to_string(at));
      ASSERT_EQ(Markup(before + bytes + after + bytes), before + markup + after + markup);
    }
  }
}

// Random bytes: every destination sees the repaired text, the repair is well formed and agrees with
// the string type's, and escaping twice reads the same as once.
TEST(TextEscape, AgreesWithTheRepairOnRandomBytes) {
  std::mt19937 random(22);
  const char alphabet[] = {'a', '<', '&', '\x1B', '\x7F', '\x80', '\xBF', '\xC2', '\xE0', '\xE2', '\xED',
                           '\xF0', '\xF4', '\xFF', '\x9F', '\xAE', '\xA0', '\x90'};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1), length(0, 24);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes;
    for (std::size_t i = length(random); i > 0; --i) bytes += alphabet[pick(random)];
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const std::string repaired = MOXUtf8::Repaired(bytes);
    ASSERT_TRUE(MOXUtf8::IsValid(repaired));
    ASSERT_EQ(FromUnicodeString(bytes), repaired);
    const std::string terminal = MOXTextEscape::ForTerminal(bytes);
    ASSERT_EQ(terminal, MOXTextEscape::ForTerminal(repaired));
    ASSERT_EQ(MOXTextEscape::ForTerminal(terminal), terminal);
    ASSERT_EQ(Markup(bytes), Markup(repaired));
    const std::string json = MOXTextEscape::ForJsonOutput(bytes);
    ASSERT_EQ(json, SpelledForJson(MOXTextEscape::ForJsonOutput(repaired)));
    ASSERT_EQ(MOXTextEscape::ForJsonOutput(json), json);
  }
}

}  // namespace
