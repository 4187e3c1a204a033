/*
 * Checks MOXUnicodeString from decoding bytes through searching, replacing, cutting and joining to
 * reading numbers. Most tests walk a table of cases and compare the string's UTF-8 bytes, and
 * where it matters its count of characters, with values spelled out by hand. Decoded() is the
 * usual way in for raw bytes, and the C library's iconv judges the result, so the decoder is not
 * measured only against itself. The last fixture runs the same decoding over a stress file found
 * through an environment variable, and its tests are skipped when the file is absent.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "MOXUnicodeString.h"

namespace {

using namespace std::string_literals;

// U+FFFD as its three UTF-8 bytes, so one replaced byte makes a text two bytes longer while its
// count of characters stays the same.
const std::string kFFFD = "\xEF\xBF\xBD";

std::string Repeat(const std::string& iText, int iTimes) {
  std::string out;
  for (int i = 0; i < iTimes; ++i) out += iText;
  return out;
}

// An independent judge of well-formed UTF-8: the C library's converter to UTF-32.
bool IsValidUTF8(const std::string& iBytes) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  // Without a converter nothing can be judged, so the answer is false and the tests fail instead
  // of passing unchecked.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv moves the input pointer along and wants it non-const, hence a copy of the bytes.
  std::string in = iBytes;
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  bool ok = true;
  // One round fills at most 4096 bytes, which is 1024 characters of UTF-32. E2BIG only says that
  // this buffer is full, so the next round goes on from where inPtr stands. Any other error, such
  // as a bad byte or a sequence cut off at the end, makes the text invalid. Empty input never
  // enters the loop and counts as valid.
  while (inLeft > 0 && ok) {
    char buffer[4096];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) ok = false;
  }
  iconv_close(cd);
  return ok;
}

// Hands over pointer and length, so a zero byte inside the text does not end it.
MOXUnicodeString Decoded(const std::string& iBytes) {
  MOXUnicodeString text;
  text.BuildFromUTF8(iBytes.data(), iBytes.size());
  return text;
}

// The bytes are std::string because one case holds a zero byte, at which a const char* would seem
// to end. chars counts code points, not bytes: "x\xFFy" becomes five bytes but three characters.
struct DecodeCase {
  const char* what;
  std::string bytes;
  std::string expected;
  int chars;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's label in place of the
// struct's raw contents.
void PrintTo(const DecodeCase& iCase, std::ostream* oStream) { *oStream << iCase.what; }

class UnicodeStringDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(UnicodeStringDecoding, ReplacesEachMaximalInvalidSubpartOnce) {
  const DecodeCase& c = GetParam();
  const MOXUnicodeString text = Decoded(c.bytes);
  EXPECT_EQ(text.UTF8(), c.expected);
  EXPECT_EQ(text.GetLengthInChar(), c.chars);
  EXPECT_TRUE(IsValidUTF8(text.UTF8()));
  // Starts with other text so that anything left over would show, above all in the empty case.
  // This takes the overload for a whole string, which has to agree with the one for pointer and
  // length.
  MOXUnicodeString adopted("previous");
  adopted.BuildFromUTF8(std::string(c.bytes));
  EXPECT_EQ(adopted.UTF8(), c.expected);
}

// A subpart is the longest run that could still have begun a valid sequence. E1 80 before E2 82 AC
// is such a run, so it gives one U+FFFD and the euro sign survives: two characters. In E0 80 AF
// the 80 may not follow E0 at all, so each of the three bytes is replaced on its own.
INSTANTIATE_TEST_SUITE_P(
    Bytes, UnicodeStringDecoding,
    ::testing::Values(
        DecodeCase{"ascii", "abc", "abc", 3},
        DecodeCase{"zero byte inside", "a\0b"s, "a\0b"s, 3},
        DecodeCase{"two-byte", "\xC3\xA9", "\xC3\xA9", 1},
        DecodeCase{"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 1},
        DecodeCase{"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 1},
        DecodeCase{"noncharacter U+FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBE", 1},
        DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", Repeat(kFFFD, 4), 4},
        DecodeCase{"5-byte form", "\xF8\x88\x80\x80\x80", Repeat(kFFFD, 5), 5},
        DecodeCase{"overlong slash, two bytes", "\xC0\xAF", Repeat(kFFFD, 2), 2},
        DecodeCase{"overlong slash, three bytes", "\xE0\x80\xAF", Repeat(kFFFD, 3), 3},
        DecodeCase{"overlong four bytes", "\xF0\x8F\xBF\xBF", Repeat(kFFFD, 4), 4},
        DecodeCase{"surrogate", "\xED\xA0\x80", Repeat(kFFFD, 3), 3},
        DecodeCase{"lone continuation", "\x80", kFFFD, 1},
        DecodeCase{"impossible byte", "x\xFFy", "x" + kFFFD + "y", 3},
        DecodeCase{"truncated at the end", "\xE2\x82", kFFFD, 1},
        DecodeCase{"truncated before ascii", "\xF0\x9F\x98" "A", kFFFD + "A", 2},
        DecodeCase{"truncated before a valid sequence", "\xE1\x80\xE2\x82\xAC", kFFFD + "\xE2\x82\xAC", 2},
        DecodeCase{"lead byte alone at the end", "ok\xC2", "ok" + kFFFD, 3},
        DecodeCase{"empty", "", "", 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and wants each one
      // unique, so two labels that differ in punctuation alone would clash. The cast is needed
      // because isalnum is undefined for negative char values.
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(UnicodeString, DecodesExactlyTheGivenNumberOfBytes) {
  MOXUnicodeString text("previous");
  // Five bytes are the three letters and both bytes of the accented one; the "zz" behind them must
  // not be read.
  text.BuildFromUTF8("abc\xC3\xA9zz", 5);
  EXPECT_EQ(text.UTF8(), "abc\xC3\xA9");
  text.BuildFromUTF8("abc\xC3\xA9", 4);  // cuts the last character in two
  EXPECT_EQ(text.UTF8(), "abc" + kFFFD);
  // A null pointer empties the string even when the length is not zero, and the earlier text does
  // not stay.
  text.BuildFromUTF8(nullptr, 3);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(UnicodeString, GivesBackTheTextItWasMadeFrom) {
  const char* samples[] = {"", "plain", "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"};
  for (const char* sample : samples) {
    const MOXUnicodeString text(sample);
    EXPECT_STREQ(MOXUnicodeString(text.ConvertToChar()).ConvertToChar(), sample);
    EXPECT_TRUE(text == sample);
  }
  EXPECT_TRUE(MOXUnicodeString(static_cast<const char*>(nullptr)).IsEmpty());
  MOXUnicodeString assigned("x");
  assigned = static_cast<const char*>(nullptr);
  EXPECT_TRUE(assigned.IsEmpty());
}

struct FindCase {
  const char* text;
  const char* what;
  int start;
  int expected;
};

TEST(UnicodeString, FindsPositionsInCharactersNotBytes) {
  // Positions are characters: the slash in the fifth case is at byte 5 but at position 3. An empty
  // search text is found at the start itself, up to and including the end of the text (3 in
  // "abc"), and not beyond it. A negative start counts as 0.
  const FindCase cases[] = {
      {"abcabc", "bc", 0, 1},
      {"abcabc", "bc", 2, 4},
      {"abcabc", "bc", 5, -1},
      {"abc", "x", 0, -1},
      {"\xC3\xA9t\xC3\xA9/id", "/", 0, 3},
      {"\xE2\x82\xAC\xE2\x82\xAC" "a\xE2\x82\xAC", "\xE2\x82\xAC", 1, 1},
      {"\xE2\x82\xAC\xE2\x82\xAC" "a\xE2\x82\xAC", "\xE2\x82\xAC", 2, 3},
      {"\xF0\x9F\x98\x80x", "x", 0, 1},
      {"abc", "", 0, 0},
      {"abc", "", 3, 3},
      {"abc", "", 4, -1},
      {"", "", 0, 0},
      {"", "a", 0, -1},
      {"abc", "abcd", 0, -1},
      {"abc", "a", -5, 0},
      {"T/I1/I2", "I1", 0, 2},
      {"aBc", "b", 0, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.what + " from " + std::to_string(c.start));
    const MOXUnicodeString text(c.text);
    EXPECT_EQ(text.FindPosition(c.what, c.start), c.expected);
    // With 1 as its last argument this search has to give the same answers as FindPosition.
    EXPECT_EQ(text.SearchSubString(c.what, c.start, 1), c.expected);
  }
}

// count is the number of replacements that ReplaceAll returns, not a length.
struct ReplaceCase {
  std::string text;
  const char* what;
  const char* with;
  std::string expected;
  int count;
};

TEST(UnicodeString, ReplacesEveryOccurrence) {
  // The scan runs left to right and goes on behind each match. So "aaa" with "aa" replaced gives
  // "ba" and a count of 1, and the "--" put in for "-" is not searched again, which would never
  // end. An empty search text replaces nothing.
  const ReplaceCase cases[] = {
      {"{\\\"a\\\":\\\"b\\\"}", "\\", "", "{\"a\":\"b\"}", 4},
      {"\\", "\\", "", "", 1},
      {"\\\\\\", "\\", "", "", 3},
      {"a\\b\\\\c\\", "\\", "", "abc", 4},
      {"no backslash", "\\", "", "no backslash", 0},
      {"x\0y\0"s, "\\", "", "x\0y\0"s, 0},
      {"a-b-c", "-", "+", "a+b+c", 2},
      {"a-b-c", "-", "--", "a--b--c", 2},
      {"aaa", "aa", "b", "ba", 1},
      {"abab", "ab", "", "", 2},
      {"abc", "", "x", "abc", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "e", "ete", 2},
      {"same", "s", "s", "same", 1},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.what + " -> " + c.with);
    MOXUnicodeString text{std::string(c.text)};
    EXPECT_EQ(text.ReplaceAll(c.what, c.with), c.count);
    EXPECT_EQ(text.UTF8(), c.expected);
  }
}

// The arguments may refer to the very string being changed, so its old text has to last until the
// work is done. For "ab", replacing "b" by the string itself gives "a" followed by the old "ab",
// thus "aab".
TEST(UnicodeString, ReplacesWhenEitherTextIsTheStringItself) {
  MOXUnicodeString single("\\");
  EXPECT_EQ(single.ReplaceAll(single, ""), 1);
  EXPECT_TRUE(single.IsEmpty());
  MOXUnicodeString same("x");
  EXPECT_EQ(same.ReplaceAll("x", same), 1);
  EXPECT_EQ(same.UTF8(), "x");
  MOXUnicodeString longer("abab");
  EXPECT_EQ(longer.ReplaceAll(longer, "z"), 1);
  EXPECT_EQ(longer.UTF8(), "z");
  MOXUnicodeString grows("ab");
  EXPECT_EQ(grows.ReplaceAll("b", grows), 1);
  EXPECT_EQ(grows.UTF8(), "aab");
}

TEST(UnicodeString, LeavesTheBytesInPlaceWhenThereIsNoBackslash) {
  MOXUnicodeString text(std::string(1000, 'q'));
  // An equal pointer afterwards shows that the buffer was neither rebuilt nor exchanged when
  // nothing matched.
  const char* before = text.ConvertToChar();
  EXPECT_EQ(text.ReplaceAll("\\", ""), 0);
  EXPECT_EQ(text.ConvertToChar(), before);
  EXPECT_EQ(text.GetLengthInBytes(), 1000u);
}

struct NumberCase {
  std::string text;
  bool reads;
  int value;
};

TEST(UnicodeString, ReadsOnlyWholeDecimalIntegersThatFit) {
  // White space may surround the number, but a single sign has to stand directly before the
  // digits. Both ends of the int range are read and the values one beyond them refused. A zero
  // byte after the digit counts as a stray character, and a full-width five is no digit. The
  // lowest value is written as a subtraction because 2147483648 does not fit an int.
  const NumberCase cases[] = {
      {"42", true, 42},         {"  -7 ", true, -7},       {"+3", true, 3},
      {"\t9\n", true, 9},       {"007", true, 7},          {"0", true, 0},
      {"2147483647", true, 2147483647},                    {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"   ", false, 0},         {"+", false, 0},
      {"-", false, 0},          {"12a", false, 0},         {"1 2", false, 0},
      {"0x10", false, 0},       {"1.5", false, 0},         {"- 5", false, 0},
      {"+-5", false, 0},        {"5\0"s, false, 0},        {"\xEF\xBC\x95", false, 0},
      {"5\xFF", false, 0},      {"\x80" "5", false, 0},    {" 6\xC3", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // A value no case contains, so a failed read that still wrote to its destination would be
    // noticed.
    int value = 12345;
    const int read = MOXUnicodeString(std::string(c.text)).ConvertToNum(&value, "%d");
    EXPECT_EQ(read != 0, c.reads);
    EXPECT_EQ(value, c.reads ? c.value : 12345);
    // Bytes that have no string of their own read the same, invalid ones included.
    int fromBytes = 12345;
    EXPECT_EQ(MOXUnicodeString::ReadInteger(c.text, fromBytes), c.reads);
    EXPECT_EQ(fromBytes, value);
  }
  int value = 12345;
  // Only the format differs from a call that succeeds: "%x" is refused even for a text that is
  // also a hexadecimal number.
  EXPECT_EQ(MOXUnicodeString("5").ConvertToNum(&value, "%x"), 0);
  EXPECT_EQ(value, 12345);
}

TEST(UnicodeString, TellsWhetherBytesDecodeToIt) {
  const std::string bytes[] = {"", "abc", "ab", "abcd", "\xC3\xA9", "\xC3", "a\xFF" "b", "a\xEF\xBF\xBD" "b",
                               "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "x\0y"s};
  // Every text is paired with every other and with itself. IsDecodedFrom has to agree with really
  // decoding the bytes and comparing, so the three bytes ED A0 80 match the text of three U+FFFD.
  for (const std::string& text : bytes) {
    for (const std::string& other : bytes) {
      SCOPED_TRACE("\"" + text + "\" from \"" + other + "\"");
      MOXUnicodeString decoded;
      decoded.Assign(other);
      EXPECT_EQ(MOXUnicodeString(text).IsDecodedFrom(other), decoded == MOXUnicodeString(text));
    }
  }
  // An invalid byte decodes to the replacement character, never to itself.
  EXPECT_TRUE(MOXUnicodeString("a\xEF\xBF\xBD" "b").IsDecodedFrom("a\xFF" "b"));
  // The string made here still holds the raw FF, while decoding the same bytes yields U+FFFD, so
  // the two differ.
  EXPECT_FALSE(MOXUnicodeString("a\xFF" "b").IsDecodedFrom("a\xFF" "b"));
}

struct SubStringCase {
  const char* text;
  int start;
  int count;
  const char* expected;
};

TEST(UnicodeString, CutsSubStringsByCharacters) {
  // A count that runs past the end is cut short, and a start at or behind the end gives an empty
  // string. A negative start is moved to 0 without shortening the count: -2 with 2 gives "ab", not
  // "".
  const SubStringCase cases[] = {
      {"abcdef", 1, 3, "bcd"},
      {"abcdef", 4, 10, "ef"},
      {"abcdef", 6, 1, ""},
      {"abcdef", 9, 1, ""},
      {"abcdef", 0, 0, ""},
      {"abcdef", -2, 2, "ab"},
      {"\xC3\xA9\xE2\x82\xAC" "a\xF0\x9F\x98\x80", 1, 2, "\xE2\x82\xAC" "a"},
      {"\xC3\xA9\xE2\x82\xAC" "a\xF0\x9F\x98\x80", 3, 1, "\xF0\x9F\x98\x80"},
  };
  for (const SubStringCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + "+" + std::to_string(c.count));
    EXPECT_EQ(MOXUnicodeString(c.text).SubString(c.start, c.count).UTF8(), c.expected);
  }
}

TEST(UnicodeString, ConcatenatesLeftPartFirst) {
  const MOXUnicodeString left("[D] MOXx - Op "), right("value");
  EXPECT_EQ((left + right).UTF8(), "[D] MOXx - Op value");
  EXPECT_EQ((left + "text").UTF8(), "[D] MOXx - Op text");
  EXPECT_EQ(("pre " + right).UTF8(), "pre value");
  EXPECT_EQ((MOXUnicodeString("a") + right + "!").UTF8(), "avalue!");
  EXPECT_EQ((MOXUnicodeString("a") + static_cast<const char*>(nullptr)).UTF8(), "a");
  MOXUnicodeString built("x");
  built += right;
  built += "y";
  EXPECT_EQ(built.UTF8(), "xvaluey");
  // Joining makes a new string, so the left operand still reads as before.
  EXPECT_EQ(left.UTF8(), "[D] MOXx - Op ");
}

// The decoder stress file: read as bytes, split into its numbered lines.
class UnicodeStringStressFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MOX_TESTDATA_DIR");
    // The path is built only when the variable is set, since a path cannot be made from a null
    // pointer. A skip in SetUp also keeps the test body from running.
    const std::filesystem::path path = dir ? std::filesystem::path(dir) / "UTF-8-test.txt" : std::filesystem::path();
    if (!dir || !std::filesystem::exists(path)) GTEST_SKIP() << "MOX_TESTDATA_DIR has no UTF-8-test.txt";
    std::ifstream in(path, std::ios::binary);
    mBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Calls iCheck(label, decoded line) for each line that starts with the given section number and
  // quotes its sample on the same line.
  template <class Check>
  void ForEachSample(std::string_view iSection, Check&& iCheck) const {
    std::size_t begin = 0;
    while (begin < mBytes.size()) {
      std::size_t end = mBytes.find('\n', begin);
      // A last line without a line feed ends with the file; begin then passes the size and the
      // loop stops.
      if (end == std::string::npos) end = mBytes.size();
      const std::string line = mBytes.substr(begin, end - begin);
      begin = end + 1;
      if (line.compare(0, iSection.size(), iSection) != 0 || line.find('"') == std::string::npos) continue;
      const std::size_t open = line.find('"');
      // Searching from the end keeps quotation marks within the sample. A line with just one mark
      // has open equal to close and is passed over.
      const std::size_t close = line.rfind('"');
      if (close <= open) continue;
      iCheck(line.substr(0, line.find(' ')), Decoded(line.substr(open + 1, close - open - 1)).UTF8());
    }
  }

  std::string mBytes;
};

TEST_F(UnicodeStringStressFile, DecodesToValidUTF8) {
  const MOXUnicodeString text = Decoded(mBytes);
  EXPECT_TRUE(IsValidUTF8(text.UTF8()));
  EXPECT_NE(text.FindPosition("UTF-8 decoder capability and stress test"), -1);
  EXPECT_NE(text.UTF8().find('\0'), std::string::npos);  // the file's one zero byte stays a character
  // Decoding text that is already repaired has to change nothing.
  EXPECT_EQ(Decoded(text.UTF8()).UTF8(), text.UTF8());
}

TEST_F(UnicodeStringStressFile, ReplacesTheMalformedSamples) {
  // Counts the samples, so a file in which no line matched cannot pass as a success.
  int seen = 0;
  for (const char* section : {"3.", "4.", "5.1.", "5.2."}) {
    ForEachSample(section, [&seen](const std::string& iLabel, const std::string& iDecoded) {
      SCOPED_TRACE(iLabel);
      ++seen;
      EXPECT_NE(iDecoded.find(kFFFD), std::string::npos);
      EXPECT_TRUE(IsValidUTF8(iDecoded));
    });
  }
  EXPECT_GT(seen, 0);
}

TEST_F(UnicodeStringStressFile, KeepsNoncharactersAndTheFirstCharactersOfEachLength) {
  // These samples are well formed, so any U+FFFD is an error. Sections are matched as prefixes:
  // "5.3." takes in everything below it, while the 2.x ones are named singly to leave their
  // neighbours out.
  for (const char* section : {"5.3.", "2.1.1", "2.1.2", "2.1.3", "2.1.4", "2.2.1", "2.2.2", "2.2.3"}) {
    ForEachSample(section, [](const std::string& iLabel, const std::string& iDecoded) {
      SCOPED_TRACE(iLabel);
      EXPECT_EQ(iDecoded.find(kFFFD), std::string::npos);
    });
  }
}

}  // namespace

TEST(UnicodeString, TakesValidBytesAsAssignDecodesThemAndReusesItsStorage) {
  const std::string texts[] = {"", "abc", "Identification check 1", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80 and more than a short string holds",
                               "x\0y"s, "\xEF\xBF\xBD"};
  MOXUnicodeString reused;
  // Makes room for 64 bytes first. The longest text below has 39, so each later assignment, the
  // empty one included, can stay in the same storage.
  reused.Assign(std::string(64, 'x'));
  const char* storage = reused.ConvertToChar();
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    MOXUnicodeString decoded;
    decoded.Assign(text);
    EXPECT_EQ(MOXUnicodeString().AssignValid(text), decoded);
    EXPECT_EQ(reused.AssignValid(text), decoded);
    EXPECT_EQ(reused.ConvertToChar(), storage);  // no text here is longer than the first
  }
}
