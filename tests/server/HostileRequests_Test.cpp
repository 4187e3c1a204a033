// Requests made to cost the server more than they bring: repeated select expressions, answers
// larger than the limit, bodies nested deeper than the limit. Each is refused with a clear status
// and the server answers the next request as usual.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXAuthoringTestClient.h"

namespace {
const std::string kName = "to[DesignQualityResultToReference].from.name";
const std::string kContent = "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]";

std::string Error(const std::string& iAnswer) {
  rapidjson::Document document;
  document.Parse(iAnswer.c_str(), iAnswer.size());
  return document.IsObject() && document.HasMember("error") && document["error"].IsString()
             ? document["error"].GetString()
             : "<none>";
}

// A print body with an extra member nested iLevels deep in all (the body's own object counts).
std::string PrintNestedTo(int iLevels) {
  std::string body = MOXAuthoringTestClient::PrintBody("REF", {{kName}});
  body.pop_back();
  body += ",\"extra\":" + std::string(static_cast<std::size_t>(iLevels - 1), '[') +
          std::string(static_cast<std::size_t>(iLevels - 1), ']') + "}";
  return body;
}
}  // namespace

TEST(HostileRequests, ASelectExpressionAskedTwiceIsRefused) {
  MOXAuthoringServerFixture server;
  MOXAuthoringTestClient client(server.Url());
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody("r1", "t", std::string(100000, 'c'))).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  const struct {
    const char* what;
    std::vector<std::string> selects;
  } cases[] = {
      {"twice in a row", {kContent, kContent}},
      {"twice apart", {kContent, kName, kContent}},
      {"ten thousand times", std::vector<std::string>(10000, kContent)},
      {"all eight, then one again", [] {
         auto all = MOXAuthoringTestClient::AllSelects();
         all.push_back(all.front());
         return all;
       }()},
  };
  for (const auto& c : cases) {
    const auto answer = client.Post(MOXAuthoringTestClient::PrintBody("REF", c.selects));
    EXPECT_EQ(answer.status, 400) << c.what;
    EXPECT_LT(answer.body.size(), 1000u) << c.what;
    EXPECT_NE(Error(answer.body).find("asked twice"), std::string::npos) << c.what << ": " << answer.body;
  }
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF")).status, 200);
}

TEST(HostileRequests, AnAnswerAboveTheLimitIsRefusedAndTheServerServesOn) {
  MOXAuthoringServerOptions options;
  options.maxAnswerBytes = 64 << 10;
  MOXAuthoringServerFixture server(options);
  MOXAuthoringTestClient client(server.Url());
  for (const char* name : {"r1", "r2"}) {
    ASSERT_EQ(client.Post(MOXAuthoringTestClient::CreateBody(name, "t", std::string(40000, 'c'))).status, 200);
  }
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r1", "REF")).status, 200);
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kContent}})).status, 200);
  ASSERT_EQ(client.Post(MOXAuthoringTestClient::ConnectBody("r2", "REF")).status, 200);
  const auto refused = client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kContent}}));
  EXPECT_EQ(refused.status, 413);
  EXPECT_NE(Error(refused.body).find("65536"), std::string::npos) << refused.body;
  // Smaller answers of the same reference are still served.
  EXPECT_EQ(client.Post(MOXAuthoringTestClient::PrintBody("REF", {{kName}})).body,
            "\"PLMCoreReference REF\\n    " + kName + " = r1\\n    " + kName + " = r2\"");
}

TEST(HostileRequests, ABodyNestedDeeperThanTheLimitIsRefused) {
  MOXAuthoringServerOptions options;
  options.maxDepth = 64;
  MOXAuthoringServerFixture server(options);
  MOXAuthoringTestClient client(server.Url());
  EXPECT_EQ(client.Post(PrintNestedTo(64)).status, 200);
  for (const int levels : {65, 100000}) {
    const auto refused = client.Post(PrintNestedTo(levels));
    EXPECT_EQ(refused.status, 400) << levels;
    EXPECT_NE(Error(refused.body).find("deeper than 64"), std::string::npos) << levels << ": " << refused.body;
  }
  // A deep body that is not even JSON is refused by its depth, before it is read to the end.
  const auto open = client.Post(std::string(1 << 20, '['));
  EXPECT_EQ(open.status, 400);
  EXPECT_NE(Error(open.body).find("deeper than 64"), std::string::npos) << open.body;
}
