// The four actions and the error statuses, through real HTTP.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <string>

#include "MOXAuthoringServerFixture.h"
#include "MOXTestDatabases.h"
#include "MOXAuthoringTestClient.h"

namespace {
// RapidJSON reports bad text through the document and does not throw: after a failed parse the
// document stays null, so the IsObject checks of the callers fail. Passing the length makes the
// parser read up to the end of the string and not up to a first zero byte.
rapidjson::Document Parse(const std::string& iText) {
  rapidjson::Document document;
  document.Parse(iText.c_str(), iText.size());
  return document;
}

std::string Member(const std::string& iAnswer, const char* iName) {
  const auto document = Parse(iAnswer);
  if (!document.IsObject() || !document.HasMember(iName) || !document[iName].IsString()) return "<none>";
  return document[iName].GetString();
}

// False also covers a missing member, one that is not a boolean, and text that is not JSON. A test
// expecting false should therefore check the status first, as the connect test does.
bool Flag(const std::string& iAnswer, const char* iName) {
  const auto document = Parse(iAnswer);
  return document.IsObject() && document.HasMember(iName) && document[iName].IsBool() && document[iName].GetBool();
}

class AuthoringActions : public MOXOnEveryDatabase {
 protected:
  MOXAuthoringServerFixture server{On()};
  MOXAuthoringTestClient client{server.Url()};
};
}  // namespace

TEST_P(AuthoringActions, CreateAnswersWhatWasMade) {
  const auto answer = client.Post(MOXAuthoringTestClient::CreateBody("r1"));
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(Member(answer.body, "action"), "create");
  EXPECT_EQ(Member(answer.body, "name"), "r1");
  EXPECT_EQ(Member(answer.body, "revision"), "A");
  EXPECT_EQ(Member(answer.body, "type"), "DesignQualityResult");
  EXPECT_EQ(Member(answer.body, "physicalid").size(), 32u);
  EXPECT_TRUE(Flag(answer.body, "created"));
}

TEST_P(AuthoringActions, CreateOfATakenNameAndRevisionIsAConflict) {
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
  const auto again = client.Post(MOXAuthoringTestClient::CreateBody("r1", "other title"));
  EXPECT_EQ(again.status, 409);
  EXPECT_NE(Member(again.body, "error"), "<none>");
}

TEST_P(AuthoringActions, CreateKeepsEveryAttributeOfALongList) {
  // Twenty attributes; the ones a print reads come early, in the middle and last.
  std::string attributes = R"("PLMProfileWeakRef","weak")";
  for (int i = 1; i <= 9; ++i) attributes += ",\"extra" + std::to_string(i) + "\",\"v" + std::to_string(i) + "\"";
  attributes += R"(,"DesignQualityResultContent","{\"k\":1}")";
  for (int i = 10; i <= 18; ++i) attributes += ",\"extra" + std::to_string(i) + "\",\"v" + std::to_string(i) + "\"";
  attributes += R"(,"Title","last of twenty")";
  const std::string body = R"({"action":"create","name":"long","revision":"A","type":"DesignQualityResult",)"
                           R"("policy":"DesignQualityResultPolicy","attributes":[)" + attributes + "]}";
  ASSERT_EQ(client.Post(body).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("long", "REF")).status, 200);
  const std::string prefix = "to[DesignQualityResultToReference].from.attribute[";
  const auto print = client.Post(MOXAuthoringTestClient::PrintBody(
      "REF", {{prefix + "PLMProfileWeakRef]", prefix + "DesignQualityResultContent]", prefix + "Title]"}}));
  EXPECT_EQ(print.body, "\"PLMCoreReference REF\\n    " + prefix + "PLMProfileWeakRef] = weak\\n    " + prefix +
                            "DesignQualityResultContent] = {\\\"k\\\":1}\\n    " + prefix + "Title] = last of twenty\"");
}

TEST_P(AuthoringActions, ConnectTiesTheResultOnceAndSaysWhenNothingChanged) {
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
  const auto first = client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF"));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(Member(first.body, "toId"), "REF");
  EXPECT_TRUE(Flag(first.body, "connected"));

  const auto second = client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF"));
  ASSERT_EQ(second.status, 200);
  EXPECT_FALSE(Flag(second.body, "connected"));
  // Still listed once.
  const auto print = client.Post(MOXAuthoringTestClient::PrintBody("REF", {{"to[DesignQualityResultToReference].from.name"}}));
  EXPECT_EQ(print.body, "\"PLMCoreReference REF\\n    to[DesignQualityResultToReference].from.name = r1\"");
}

TEST_P(AuthoringActions, DeleteRemovesTheResultAndItsConnections) {
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  const auto removed = client.Post(MOXAuthoringTestClient::DeleteBody("r1"));
  ASSERT_EQ(removed.status, 200) << removed.body;
  EXPECT_TRUE(Flag(removed.body, "deleted"));
  EXPECT_EQ(Parse(removed.body)["connections"].GetInt64(), 1);

  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF")).body, "\"PLMCoreReference REF\"");
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::DeleteBody("r1")).status, 404);
  // The name is free again.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
}

TEST_P(AuthoringActions, ActionsOnAResultThatDoesNotExistAreNotFound) {
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1")).status, 200);
  const std::string bodies[] = {
      MOXAuthoringTestClient::ConnectBody("r2", "REF"),
      MOXAuthoringTestClient::ConnectBody("r1", "REF", "B"),
      MOXAuthoringTestClient::DeleteBody("r2"),
      MOXAuthoringTestClient::DeleteBody("r1", "B"),
  };
  for (const std::string& body : bodies) {
    const auto answer = client.Post(body);
    EXPECT_EQ(answer.status, 404) << body;
    EXPECT_NE(Member(answer.body, "error"), "<none>") << body;
  }
}

TEST_P(AuthoringActions, RejectsMalformedBodiesWithBadRequest) {
  const std::string create = R"("action":"create","name":"n","revision":"A","type":"DesignQualityResult","policy":"P")";
  const std::string attributes = R"("attributes":["Title","t"])";
  const std::string connect = R"("action":"connect","name":"n","revision":"A","type":"DesignQualityResult")";
  const std::string print = R"("action":"print","delimiter":"default","id":"REF","type":"PLMCoreReference")";
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"not JSON", "{\"action\":"},
      {"trailing text", "{\"action\":\"print\"} x"},
      {"not an object", "[\"print\"]"},
      {"empty body", ""},
      {"no action", "{}"},
      {"action not a string", "{\"action\":1}"},
      {"unknown action", "{\"action\":\"modify\"}"},
      {"action in other case", "{\"action\":\"Create\"}"},
      {"create without name", R"({"action":"create","revision":"A","type":"T","policy":"P",)" + attributes + "}"},
      {"create with empty name", R"({"action":"create","name":"","revision":"A","type":"T","policy":"P",)" + attributes + "}"},
      {"create without revision", R"({"action":"create","name":"n","type":"T","policy":"P",)" + attributes + "}"},
      {"create without policy", R"({"action":"create","name":"n","revision":"A","type":"T",)" + attributes + "}"},
      {"create without attributes", "{" + create + "}"},
      {"attributes not an array", "{" + create + R"(,"attributes":"Title")" + "}"},
      {"attributes of odd length", "{" + create + R"(,"attributes":["Title"])" + "}"},
      {"attribute value not a string", "{" + create + R"(,"attributes":["Title",1])" + "}"},
      {"attribute given twice", "{" + create + R"(,"attributes":["Title","a","Title","b"])" + "}"},
      {"name not a string", R"({"action":"delete","name":7,"revision":"A","type":"T"})"},
      {"connect without relName", "{" + connect + R"(,"toId":"REF"})"},
      {"connect without toId", "{" + connect + R"(,"relName":"DesignQualityResultToReference"})"},
      {"connect with empty toId", "{" + connect + R"(,"relName":"DesignQualityResultToReference","toId":""})"},
      {"delete without type", R"({"action":"delete","name":"n","revision":"A"})"},
      {"print without id", R"({"action":"print","type":"PLMCoreReference","select":[]})"},
      {"print without select", "{" + print + "}"},
      {"select not an array", "{" + print + R"(,"select":"to[DesignQualityResultToReference].from.name"})"},
      {"select with a number", "{" + print + R"(,"select":[1]})"},
      {"unknown select", "{" + print + R"(,"select":["to[DesignQualityResultToReference].from.description"]})"},
      {"select of another relation", "{" + print + R"(,"select":["to[Other].from.name"]})"},
      {"select with a blank", "{" + print + R"(,"select":["to[DesignQualityResultToReference].from.name "]})"},
      {"invalid UTF-8", std::string("{\"action\":\"print\xff\"}")},
  };
  for (const auto& c : cases) {
    const auto answer = client.Post(c.body);
    EXPECT_EQ(answer.status, 400) << c.what;
    EXPECT_NE(Member(answer.body, "error"), "<none>") << c.what << ": " << answer.body;
  }
  // None of them stored anything.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("n")).status, 200);
}

TEST_P(AuthoringActions, AnswersOtherPathsWithAJsonNotFound) {
  httplib::Client http(server.Url());
  const auto answer = http.Post("/kpi/designquality/other", MOXAuthoringTestClient::PrintBody("REF"), "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404);
  EXPECT_NE(Member(answer->body, "error"), "<none>");
}

MOX_ON_EVERY_DATABASE(AuthoringActions);
