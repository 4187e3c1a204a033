// What the database keeps: text as text, data across a restart, and bodies within the limit.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXPostgresCluster.h"
#include "MOXTestDatabases.h"
#include "MOXAuthoringTestClient.h"

namespace {
const std::string kTitle = "to[DesignQualityResultToReference].from.attribute[Title]";
const std::string kName = "to[DesignQualityResultToReference].from.name";

// Builds the undecoded answer of a print with one select and one match, outer quotes included.
// Nothing is escaped here, so a caller whose value holds quotes must pass it escaped already.
std::string OneLine(const std::string& iRef, const std::string& iSelect, const std::string& iValue) {
  return "\"PLMCoreReference " + iRef + "\\n    " + iSelect + " = " + iValue + "\"";
}

// Binary mode keeps every byte as it is, which the malformed test inputs need. A file that can't
// be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tests below are written once and take their database from On(). They run only because the
// suite is instantiated after the last of them.
class AuthoringStorage : public MOXOnEveryDatabase {};

// iAnswer with every physical id (a create's member, a print's line) replaced: the one part drawn at
// random.
std::string WithoutPhysicalIds(const std::string& iAnswer) {
  // The group keeps the text before the id, in its JSON or its print form, and only 32 uppercase
  // hex digits after it are replaced. An id of another shape stays in the text, so it still shows
  // up as a difference between two answers.
  static const std::regex kId("(physicalid\"?:\"|physicalid = )[0-9A-F]{32}");
  // For example "physicalid = " followed by 32 digits becomes "physicalid = ID".
  return std::regex_replace(iAnswer, kId, "$1ID");
}
}  // namespace

TEST_P(AuthoringStorage, KeepsSqlLookingTextAsText) {
  MOXAuthoringServerFixture server(On());
  MOXAuthoringTestClient client(server.Url());
  const std::string texts[] = {
      "'; DROP TABLE result; --",
      "x' OR '1'='1",
      "\"); DELETE FROM connection; --",
      "?1 ?2 :name @p $v",
      "Robert'); PRAGMA writable_schema=1;--",
  };
  int n = 0;
  for (const std::string& text : texts) {
    // Each text gets its own reference, REF1 to REF5, so that a print finds one result and OneLine
    // fits the answer.
    const std::string ref = "REF" + std::to_string(++n);
    // The text as title, as name and as reference id.
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody(text, text)).status, 200) << text;
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody(text, ref)).status, 200) << text;
    // Here the text is the reference id as well, so it also passes through the connection's target
    // column and the lookup by it.
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody(text, text)).status, 200) << text;
    std::string written;
    // Escapes the double quote alone, which is enough because none of the texts holds a backslash
    // or a control character. The text that starts with ") is expected back as \").
    for (const char c : text) written += c == '"' ? std::string("\\\"") : std::string(1, c);
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody(ref, {{kTitle}})).body, OneLine(ref, kTitle, written));
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody(text, {{kName}})).body,
              "\"PLMCoreReference " + written + "\\n    " + kName + " = " + written + "\"");
  }
  // Every result is still there: no text ran as SQL.
  for (const std::string& text : texts) {
    // A delete answers 404 for a missing name, so each 200 proves that the row outlived the texts
    // sent after it.
    EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody(text)).status, 200) << text;
  }
}

TEST_P(AuthoringStorage, KeepsResultsAndConnectionsAcrossARestart) {
  MOXAuthoringServerFixture server(On());
  {
    // This client ends with its block; after the restart a new one is made from the Url() of that
    // moment.
    MOXAuthoringTestClient client(server.Url());
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1", "kept")).status, 200);
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r2", "gone")).status, 200);
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r2", "REF")).status, 200);
    // Deleted before the restart, so both a kept row and a removed one have to survive it: the
    // print below must show r1 alone.
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r2")).status, 200);
  }
  server.Restart();
  ASSERT_TRUE(server.IsRunning());
  MOXAuthoringTestClient client(server.Url());
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kTitle}})).body, OneLine("REF", kTitle, "kept"));
  // The 409 shows that r1's name is still taken, and the 200 for r2 that its delete was kept too.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 409);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r2")).status, 200);
}

TEST_P(AuthoringStorage, RefusesBodiesAboveTheLimitAndTakesThoseWithin) {
  MOXAuthoringServerOptions options;
  options.maxBodyBytes = 4096;
  MOXAuthoringServerFixture server(On(options));
  MOXAuthoringTestClient client(server.Url());
  // 1000 characters and the JSON around them stay below 4096 bytes, while 5000 exceed it by the
  // content alone.
  const std::string small = MOXAuthoringTestClient::CreateBody("r1", "t", std::string(1000, 'x'));
  const std::string large = MOXAuthoringTestClient::CreateBody("r2", "t", std::string(5000, 'x'));
  EXPECT_EQ(client.Post(small).status, 200);
  const auto refused = client.Post(large);
  EXPECT_EQ(refused.status, 413);
  EXPECT_NE(refused.body.find("\"error\""), std::string::npos) << refused.body;
  // The 404 shows that the refused request left no r2 behind.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r2")).status, 404);
}

TEST_P(AuthoringStorage, TakesAContentOfSeveralMegabytesByDefault) {
  MOXAuthoringServerFixture server(On());
  MOXAuthoringTestClient client(server.Url());
  // 8 << 20 is 8388608 characters. The options are left at their defaults, so the default limit
  // must hold this and the request around it.
  const std::string content(8 << 20, 'c');
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("big", "t", content)).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("big", "REF")).status, 200);
  const std::string contentSelect = "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]";
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{contentSelect}})).body,
            OneLine("REF", contentSelect, content));
}

TEST_P(AuthoringStorage, RejectsEveryMalformedJsonOfTheConformanceSuite) {
  const char* folder = std::getenv("MOX_TESTDATA_DIR");
  // getenv gives null when the variable is unset, and a path must not be built from null, hence
  // the check before it and again in the skip below.
  const std::filesystem::path cases = folder ? std::filesystem::path(folder) / "JSONTestSuite/test_parsing" : "";
  if (!folder || !std::filesystem::is_directory(cases)) GTEST_SKIP() << "MOX_TESTDATA_DIR has no JSONTestSuite";
  MOXAuthoringServerFixture server(On());
  MOXAuthoringTestClient client(server.Url());
  for (const auto& entry : std::filesystem::directory_iterator(cases)) {
    const std::string file = entry.path().filename().string();
    const std::string body = ReadFile(entry.path());
    const auto answer = client.Post(body);
    // Well-formed or not, none of them is an authoring request; the server must say so and live on.
    EXPECT_EQ(answer.status, 400) << file;
  }
  // A normal create at the end shows that none of the inputs stopped the server or left it unable
  // to write.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("after")).status, 200);
}

TEST_P(AuthoringStorage, RejectsTextThatIsNotUtf8) {
  const char* folder = std::getenv("MOX_TESTDATA_DIR");
  const std::filesystem::path file = folder ? std::filesystem::path(folder) / "UTF-8-test.txt" : "";
  if (!folder || !std::filesystem::is_regular_file(file)) GTEST_SKIP() << "MOX_TESTDATA_DIR has no UTF-8-test.txt";
  const std::string stress = ReadFile(file);
  MOXAuthoringServerFixture server(On());
  MOXAuthoringTestClient client(server.Url());
  // Written as a JSON string, with control characters escaped and its invalid bytes raw.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1", stress)).status, 400);
  // The 404 shows that the text was refused as a whole, with no row stored for it.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r1")).status, 404);
  // Its valid opening part is stored and comes back byte for byte.
  const std::string valid = stress.substr(0, 4461);
  // The text was cut by bytes, so the cut must not split a multi-byte character, or this create
  // would be refused like the one above.
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r2", valid)).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r2", "REF")).status, 200);
  const std::string answer = client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kTitle}})).body;
  // Decoded before comparing, so the test doesn't depend on how the server escapes line breaks and
  // control characters. The check for a string must come first, since GetString may not be called
  // on another type.
  rapidjson::Document decoded;
  decoded.Parse(answer.c_str(), answer.size());
  ASSERT_TRUE(decoded.IsString());
  // The explicit length compares the whole value even if it holds a null character. The line break
  // here is a real one, unlike the escaped one in OneLine.
  EXPECT_EQ(std::string(decoded.GetString(), decoded.GetStringLength()),
            "PLMCoreReference REF\n    " + kTitle + " = " + valid);
}

MOX_ON_EVERY_DATABASE(AuthoringStorage);

// The same requests at the same time give the same answers on SQLite and on PostgreSQL, byte for
// byte (the random physical ids aside), successes and refusals alike.
TEST(AuthoringDatabases, AnswerAlikeByteForByte) {
  MOX_REQUIRE_POSTGRES(MOXPostgresCluster::Shared());
  MOXAuthoringServerFixture sqlite(MOXOnDatabase(MOXTestDatabase::Sqlite));
  MOXAuthoringServerFixture postgres(MOXOnDatabase(MOXTestDatabase::Postgres));
  ASSERT_TRUE(sqlite.IsRunning());
  ASSERT_TRUE(postgres.IsRunning());
  // A print shows the modified date, so both servers need the same fixed time; otherwise a second
  // passing between two requests would make the answers differ.
  sqlite.PinClock(1798000000);
  postgres.PinClock(1798000000);
  using Client = MOXAuthoringTestClient;
  // The order matters, as each request meets what the earlier ones left: the second create of r1
  // meets a taken name, the second delete finds r1 gone, and the last print no longer lists it.
  // The final request passes a null context.
  const struct {
    std::string body;
    const char* context;
  } requests[] = {
      {Client::CreateBody("r1", "first", "{\"k\":1}"), Client::kContext},
      {Client::CreateBody("r1", "again"), Client::kContext},
      {Client::CreateBody("r1", "other space"), "Designer.OrgA.SpaceB"},
      {Client::CreateBody("r2", "\u00e9t\u00e9 \U0001F600 \"q\" \\"), Client::kContext},
      {Client::CreateBody(std::string(2000, 'n'), std::string(100000, 't')), Client::kContext},
      {Client::ConnectBody("r1", "REF"), Client::kContext},
      {Client::ConnectBody("r1", "REF"), Client::kContext},
      {Client::ConnectBody("r2", "REF"), Client::kContext},
      {Client::ConnectBody(std::string(2000, 'n'), "REF"), Client::kContext},
      {Client::ConnectBody("r1", "REF"), "Designer.OrgA.SpaceB"},
      {Client::ConnectBody("missing", "REF"), Client::kContext},
      {Client::PrintBody("REF"), Client::kContext},
      {Client::PrintBody("REF"), "Designer.OrgA.SpaceB"},
      {Client::PrintBody("NOTHING"), Client::kContext},
      {Client::DeleteBody("r1"), Client::kContext},
      {Client::DeleteBody("r1"), Client::kContext},
      {Client::PrintBody("REF"), Client::kContext},
      {"{\"action\":\"create\"}", Client::kContext},
      {Client::CreateBody("r3"), nullptr},
  };
  // No expected status is written down: this compares the two databases with each other, so an
  // answer wrong in the same way on both would pass.
  for (const auto& request : requests) {
    const MOXAuthoringTestAnswer onSqlite = Client(sqlite.Url()).Post(request.body, request.context);
    const MOXAuthoringTestAnswer onPostgres = Client(postgres.Url()).Post(request.body, request.context);
    EXPECT_EQ(onPostgres.status, onSqlite.status) << request.body.substr(0, 200);
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing whole bodies,
    // one of which carries a title of 100000 characters; the message shows cut pieces.
    EXPECT_TRUE(WithoutPhysicalIds(onPostgres.body) == WithoutPhysicalIds(onSqlite.body))
        << request.body.substr(0, 200) << "\n  PostgreSQL: " << onPostgres.body.substr(0, 300)
        << "\n  SQLite:     " << onSqlite.body.substr(0, 300);
  }
}
