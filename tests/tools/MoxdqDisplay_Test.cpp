// What moxdq shows of the texts a server sends back: whatever they hold, they stay on their line and
// cannot steer the terminal.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXTestHttpServer.h"

namespace {

// Feeds moxdq crafted server answers and inspects what it prints. PrintAnswer builds the body,
// SetAnswer makes the test server return it, and the fixture's Moxdq runs the tool against that
// server with the example session. Text output must show control characters as visible escapes,
// while JSON output must escape them so that a parser gets the original text back. The answer has
// to be set before the run, because the tool fetches it while it runs.
constexpr const char* kGearbox = "GBX-1000 Gearbox";

// A "print" answer for one result, laid out as the authoring service lays it out.
std::string PrintAnswer(const std::string& iTitle, const std::string& iOwner, const std::string& iProfile = "W") {
  const std::string prefix = "    to[DesignQualityResultToReference].from.";
  const std::vector<std::pair<std::string, std::string>> lines{
      {"name", "n1"},
      {"revision", "A"},
      {"physicalid", "P1"},
      {"modified", "12/22/2026 1:05:09 PM"},
      {"owner", iOwner},
      {"attribute[DesignQualityResultContent]", "{}"},
      {"attribute[PLMProfileWeakRef]", iProfile},
      {"attribute[Title]", iTitle},
  };
  std::string text = "\"PLMCoreReference F624ECDAD4909B7B6C7505D5992F03DC";
  // The body is one JSON string, so the line separator is the two characters backslash and n, not
  // a real line break. With the title t the last line reads as the prefix followed by
  // "attribute[Title] = t". Values go in unescaped, which lets raw control bytes through; a quote
  // or backslash in a value would change the JSON itself, so callers pass none.
  for (const auto& [select, value] : lines) text += "\\n" + prefix + select + " = " + value;
  return text + "\"";
}

class MoxdqDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test goes on without its
    // session.
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }
  MOXDqRun Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--url", server.BaseURL(), "--session", MOXDqExamples::Session().string()});
    return MOXDqProcess(std::move(iArguments)).Run();
  }
  MOXTestHttpServer server;
};

TEST_F(MoxdqDisplay, WritesControlCharactersFromTheServerAsEscapes) {
  server.SetAnswer(200, PrintAnswer("red \033[31malert\033[0m bell\a", "eve\r\nFAKE LINE"));
  for (const char* command : {"list", "latest"}) {
    const MOXDqRun run = Moxdq({command, kGearbox});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << command;
    EXPECT_EQ(run.out.find('\a'), std::string::npos) << command;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << command;
    EXPECT_NE(run.out.find("red \\x1B[31malert\\x1B[0m bell\\x07"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("eve\\x0D\\x0AFAKE LINE"), std::string::npos) << run.out;
    // A line feed let through from the owner would make this 3 and give FAKE LINE a row of its
    // own.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << "a header and one row:\n" << run.out;
  }
}

TEST_F(MoxdqDisplay, KeepsColumnsAlignedForTextsBeyondAscii) {
  server.SetAnswer(200, PrintAnswer("Prüfung Getriebe", "zoë"));
  const MOXDqRun run = Moxdq({"list", kGearbox});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::size_t header = run.out.find("OWNER");
  const std::size_t row = run.out.find('\n') + 1;
  // Columns are counted in characters: "Prüfung Getriebe" is 16 wide, not its 17 bytes.
  const std::string line = run.out.substr(row);
  const std::size_t owner = line.find("zoë");
  ASSERT_NE(owner, std::string::npos) << run.out;
  const std::string before = line.substr(0, owner);
  std::size_t width = 0;
  // In UTF-8 a continuation byte has the top bits 10, so masking with 0xC0 gives 0x80. The ü is C3
  // BC: C3 counts, BC does not, and the two bytes add one column.
  for (const char c : before)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  EXPECT_EQ(width, header) << run.out;
}

// Texts a hostile server may hand back: a window title (OSC), a cursor-position request, a screen
// clear through the C1 CSI, a right-to-left override and a line separator.
const std::string kTitleSet = "\033]0;owned\007";
const std::string kCursorQuery = "\033[6n";
// The literal is split because a hex escape takes all the hex digits that follow: unsplit, the 2
// would be read as part of \x9B.
const std::string kC1Clear = "\xC2\x9B" "2J";
const std::string kRightToLeft = "\xE2\x80\xAE";
const std::string kLineSeparator = "\xE2\x80\xA8";
// The plain letters between the sequences pin each escape to its place in the expected text. The
// parts must be defined above this line, as globals in one file are initialised in order.
const std::string kHostile = "a" + kTitleSet + "b" + kCursorQuery + "c" + kC1Clear + "d" + kRightToLeft + "e" + kLineSeparator;

// What reaches the terminal must hold none of the steering bytes.
void ExpectNothingThatSteers(const std::string& iText) {
  // U+009B is searched for as its two bytes, since 9B alone also ends ordinary letters such as Û
  // (C3 9B).
  for (const std::string& raw : {std::string("\033"), std::string("\a"), std::string("\xC2\x9B"), kRightToLeft, kLineSeparator})
    EXPECT_EQ(iText.find(raw), std::string::npos) << iText;
}

TEST_F(MoxdqDisplay, WritesC1AndBidirectionalControlsAsEscapesInText) {
  server.SetAnswer(200, PrintAnswer(kHostile, "eve"));
  const MOXDqRun run = Moxdq({"list", kGearbox});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectNothingThatSteers(run.out);
  EXPECT_NE(run.out.find("a\\x1B]0;owned\\x07b\\x1B[6nc\\u009B2Jd\\u202Ee\\u2028"), std::string::npos) << run.out;
}

TEST_F(MoxdqDisplay, WritesC1AndBidirectionalControlsAsJsonEscapesThatReadBackAsSent) {
  server.SetAnswer(200, PrintAnswer(kHostile, "eve", "W" + kC1Clear));
  for (const char* command : {"list", "latest"}) {
    const MOXDqRun run = Moxdq({command, "--json", kGearbox});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectNothingThatSteers(run.out);
    EXPECT_NE(run.out.find("\\u009b2J"), std::string::npos) << run.out;
    rapidjson::Document document;
    document.Parse(run.out.c_str());
    ASSERT_FALSE(document.HasParseError()) << run.out;
    // list prints an array and latest a single object, so the row is picked by the shape of the
    // answer.
    const rapidjson::Value& row = document.IsArray() ? document[0] : document;
    EXPECT_EQ(std::string(row["title"].GetString()), kHostile) << "the escapes change the spelling, not the text";
    EXPECT_EQ(std::string(row["profile"].GetString()), "W" + kC1Clear);
  }
}

TEST_F(MoxdqDisplay, TellsAProfileTheSessionLacksEscapedAndAsAFailedOperation) {
  // The weak reference comes from the server, after the request that fetched the result.
  server.SetAnswer(200, PrintAnswer("t", "eve", "W" + kTitleSet + kC1Clear));
  const MOXDqRun run = Moxdq({"tree", "n1", "--on", kGearbox});
  EXPECT_EQ(run.exitCode, 1) << "a request was sent: " << run.err;
  ExpectNothingThatSteers(run.err);
  EXPECT_NE(run.err.find("has no profile W\\x1B]0;owned\\x07\\u009B2J"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
