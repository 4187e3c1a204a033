// The "print" answer, to the character: the layout that the plugin cuts at backslash-n.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXTestDatabases.h"
#include "MOXAuthoringTestClient.h"

namespace {
const std::string kName = "to[DesignQualityResultToReference].from.name";
const std::string kModified = "to[DesignQualityResultToReference].from.modified";
const std::string kContent = "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]";
const std::string kTitle = "to[DesignQualityResultToReference].from.attribute[Title]";

// Gives an empty string when the answer is no JSON object or lacks the member. A member that is
// present must be a string, as GetString requires.
std::string Member(const std::string& iAnswer, const char* iName) {
  rapidjson::Document document;
  document.Parse(iAnswer.c_str(), iAnswer.size());
  return document.IsObject() && document.HasMember(iName) ? document[iName].GetString() : std::string();
}

// The pieces between backslash-n, as the plugin reads them: the raw text, not decoded.
std::vector<std::string> RawPieces(const std::string& iAnswer) {
  // The search is for two characters, a backslash and an n, not for a line feed. N separators give
  // N + 1 pieces, so text without one comes back whole as a single piece. The JSON string's quotes
  // stay on the first and last pieces.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at = iAnswer.find("\\n"); at != std::string::npos; at = iAnswer.find("\\n", start)) {
    pieces.push_back(iAnswer.substr(start, at - start));
    start = at + 2;
  }
  pieces.push_back(iAnswer.substr(start));
  return pieces;
}

class AuthoringPrintLayout : public MOXOnEveryDatabase {
 protected:
  // Returns the physicalid the server gave the result, which a test needs to predict the print.
  // The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  std::string Create(const std::string& iName, const std::string& iTitle, const std::string& iContent,
                     const std::string& iWeakRef) {
    const auto answer = client.Post(MOXAuthoringTestClient::CreateBody(iName, iTitle, iContent, iWeakRef));
    EXPECT_EQ(answer.status, 200) << answer.body;
    return Member(answer.body, "physicalid");
  }
  // The order of these calls matters: a print lists the results attached to one id in the order
  // they were connected.
  void Connect(const std::string& iName, const std::string& iToId) {
    const auto answer = client.Post(MOXAuthoringTestClient::ConnectBody(iName, iToId));
    EXPECT_EQ(answer.status, 200) << answer.body;
  }
  std::string Print(const std::string& iId, const std::optional<std::vector<std::string>>& iSelects = {}) {
    const auto answer = client.Post(MOXAuthoringTestClient::PrintBody(iId, iSelects));
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.body;
  }

  MOXAuthoringServerFixture server{On([] {
    MOXAuthoringServerOptions options;
    options.owner = "jdoe";
    return options;
  }())};
  // Must stay declared after the server: members are initialized in declaration order, and this
  // one asks the running server for its URL.
  MOXAuthoringTestClient client{server.Url()};
};
}  // namespace

// r1 is created first but connected last, so creation order and attach order differ and only the
// latter gives r2 before r1. The lines are grouped by expression, not by result: both names, then
// both revisions, and so on. r1 is connected while the clock stands at 1/5/2026 yet prints
// 12/22/2026, so connecting leaves the modification time alone.
TEST_P(AuthoringPrintLayout, WritesEveryBlockInSelectOrderAndResultsInAttachOrder) {
  server.PinClock(1797944709);  // 12/22/2026 1:05:09 PM
  const std::string id1 = Create("r1", "First", "{\"a\":1}", "profile-1");
  server.PinClock(1767571200);  // 1/5/2026 12:00:00 AM
  const std::string id2 = Create("r2", "Second", "{}", "profile-2");
  Connect("r2", "REF");
  Connect("r1", "REF");
  const std::string p = "\\n    to[DesignQualityResultToReference].from.";
  EXPECT_EQ(Print("REF"), "\"PLMCoreReference REF" +
                              p + "name = r2" + p + "name = r1" +
                              p + "revision = A" + p + "revision = A" +
                              p + "physicalid = " + id2 + p + "physicalid = " + id1 +
                              p + "modified = 1/5/2026 12:00:00 AM" + p + "modified = 12/22/2026 1:05:09 PM" +
                              p + "owner = jdoe" + p + "owner = jdoe" +
                              p + "attribute[DesignQualityResultContent] = {}" +
                              p + "attribute[DesignQualityResultContent] = {\\\"a\\\":1}" +
                              p + "attribute[PLMProfileWeakRef] = profile-2" +
                              p + "attribute[PLMProfileWeakRef] = profile-1" +
                              p + "attribute[Title] = Second" + p + "attribute[Title] = First\"");
}

TEST_P(AuthoringPrintLayout, FollowsTheOrderOfTheSelectArray) {
  Create("r1", "T1", "{}", "w");
  Connect("r1", "REF");
  EXPECT_EQ(Print("REF", {{kTitle, kName}}), "\"PLMCoreReference REF\\n    " + kTitle + " = T1\\n    " + kName + " = r1\"");
  EXPECT_EQ(Print("REF", {{kName, kTitle}}), "\"PLMCoreReference REF\\n    " + kName + " = r1\\n    " + kTitle + " = T1\"");
}

// r1 exists and is attached, but to another id, so the header must come without any line of it and
// without a trailing separator.
TEST_P(AuthoringPrintLayout, IsTheHeaderAloneWhenNothingIsAttached) {
  Create("r1", "T1", "{}", "w");
  Connect("r1", "OTHER");
  EXPECT_EQ(Print("REF"), "\"PLMCoreReference REF\"");
  EXPECT_EQ(Print("REF", std::vector<std::string>{}), "\"PLMCoreReference REF\"");
}

TEST_P(AuthoringPrintLayout, ListsOnlyConnectionsOfTheQueriedRelation) {
  Create("r1", "T1", "{}", "w");
  // The body is written out by hand to name another relation. The server accepts the connection,
  // yet the print, which asks for DesignQualityResultToReference, leaves it out.
  const auto answer = client.Post(R"({"action":"connect","name":"r1","revision":"A","type":"DesignQualityResult",)"
                                  R"("relName":"OtherRelation","toId":"REF","delimiter":";"})");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(Print("REF"), "\"PLMCoreReference REF\"");
}

// The cases sit on the edges of the clock: hour 0 is written 12 AM and hour 12 is 12 PM, while
// 1767618000, 13 hours after midnight, is 1:00:00 PM. Month, day and hour have no leading zero;
// minutes and seconds have two digits. Second 0 is a time like any other.
TEST_P(AuthoringPrintLayout, WritesTheModificationTimeOnATwelveHourClockInUtc) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {1767571200, "1/5/2026 12:00:00 AM"},  {1767573005, "1/5/2026 12:30:05 AM"},
      {1767574923, "1/5/2026 1:02:03 AM"},   {1767614399, "1/5/2026 11:59:59 AM"},
      {1767614400, "1/5/2026 12:00:00 PM"},  {1767617999, "1/5/2026 12:59:59 PM"},
      {1767618000, "1/5/2026 1:00:00 PM"},   {1767657599, "1/5/2026 11:59:59 PM"},
      {1797944709, "12/22/2026 1:05:09 PM"}, {1803808800, "2/28/2027 10:00:00 AM"},
      {0, "1/1/1970 12:00:00 AM"},
  };
  int n = 0;
  // Each case has its own result and its own target id, so its print holds one value line and
  // nothing of earlier cases. The clock is pinned before Create, which stamps the time.
  for (const auto& c : cases) {
    const std::string name = "r" + std::to_string(++n);
    const std::string ref = "REF" + name;
    server.PinClock(c.seconds);
    Create(name, "T", "{}", "w");
    Connect(name, ref);
    EXPECT_EQ(Print(ref, {{kModified}}), "\"PLMCoreReference " + ref + "\\n    " + kModified + " = " + c.text + "\"")
        << c.seconds;
  }
}

TEST_P(AuthoringPrintLayout, NeverWritesABackslashNThatIsNotASeparator) {
  const struct {
    const char* what;
    std::string value;
    std::string written;
  } cases[] = {
      {"pretty-printed content", "{\n  \"a\": 1\n}", "{\\u000a  \\\"a\\\": 1\\u000a}"},
      {"escaped n in content", "{\"a\":\"x\\ny\"}", "{\\\"a\\\":\\\"x\\u005cny\\\"}"},
      {"backslash at the end", "end\\", "end\\u005c"},
      {"other controls", "a\tb\rc\x01", "a\\tb\\rc\\u0001"},
      {"text beyond ASCII", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "r" + std::to_string(++n);
    const std::string ref = "REF" + name;
    Create(name, c.value, c.value, "w");
    Connect(name, ref);
    const std::string answer = Print(ref, {{kContent, kTitle}});
    EXPECT_EQ(answer, "\"PLMCoreReference " + ref + "\\n    " + kContent + " = " + c.written + "\\n    " + kTitle +
                          " = " + c.written + "\"")
        << c.what;
    // The header and two value lines; a fourth piece would mean that a value had been cut.
    EXPECT_EQ(RawPieces(answer).size(), 3u) << c.what;
    // A JSON decoder still reads the exact values back.
    rapidjson::Document decoded;
    decoded.Parse(answer.c_str(), answer.size());
    ASSERT_TRUE(decoded.IsString()) << c.what;
    // After decoding, line feeds inside a value and those between lines look alike, so this shows
    // that no value was altered, while the raw count above shows that the lines can be told apart.
    EXPECT_EQ(std::string(decoded.GetString(), decoded.GetStringLength()),
              "PLMCoreReference " + ref + "\n    " + kContent + " = " + c.value + "\n    " + kTitle + " = " + c.value)
        << c.what;
  }
}

// The seven are four spaces before the expression and " = " after it. For the name expression, 44
// characters long, the value starts at offset 51 of its piece.
TEST_P(AuthoringPrintLayout, GivesEveryValueLineTheLengthOfItsPrefixPlusTheValue) {
  // The plugin skips the expression's length plus seven characters of each line.
  Create("r1", "Title", "{}", "w");
  Connect("r1", "REF");
  const auto pieces = RawPieces(Print("REF"));
  // The header and one line for each of the eight expressions. It has to hold before the loop,
  // which reads piece i + 1 for select i because piece 0 is the header.
  ASSERT_EQ(pieces.size(), 9u);
  const auto& selects = MOXAuthoringTestClient::AllSelects();
  for (std::size_t i = 0; i < selects.size(); ++i) {
    EXPECT_EQ(pieces[i + 1].substr(0, selects[i].size() + 7), "    " + selects[i] + " = ") << selects[i];
  }
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so a new
// parameterized suite needs such a line too.
MOX_ON_EVERY_DATABASE(AuthoringPrintLayout);
