// The dashboard's overview and checks page when the PLM server fails for some objects: the others are
// shown and the failing one is marked with the reason, on the page and in its JSON twin; a server
// that fails every object, or cannot be reached, still gets the page that says the results cannot
// be read.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <memory>
#include <string>

#include "MOXDqChild.h"
#include "MOXDqReportTest.h"
#include "MOXTestHttpServer.h"

namespace {

constexpr const char* kHousing = "HSG-1100 Housing";
constexpr const char* kHousingId = "7B7539A485BFFC1B100BAC2F8F7D0FD4";
constexpr const char* kGearboxId = "F624ECDAD4909B7B6C7505D5992F03DC";
constexpr const char* kServerWords = "the index of this object is damaged";

class MoxdqUiOverview : public MOXDqReportTest {
 protected:
  enum class Failing { HousingOnly, Every };

  // A server in front of the test's own that refuses what it is told to and passes on the rest.
  void StartProxy() {
    proxy.SetHandler([this](const MOXTestHttpServer::Request& iRequest) {
      MOXTestHttpServer::Answer answer;
      answer.Status = 500;
      answer.Body = std::string("{\"error\":\"") + kServerWords + "\"}";
      if (failing == Failing::Every || iRequest.Body.find(kHousingId) != std::string::npos) return answer;
      httplib::Client to(server.Url());
      httplib::Headers headers;
      for (const auto& [name, value] : iRequest.Headers)
        if (name == "SecurityContext") headers.emplace(name, value);
      const auto passed = to.Post(iRequest.Path, headers, iRequest.Body, "application/json");
      answer.Status = passed ? passed->status : 502;
      answer.Body = passed ? passed->body : "{\"error\":\"the test's server did not answer\"}";
      return answer;
    });
  }

  // moxdq ui over the proxy; its port, or 0 when it did not say where it listens.
  int StartDashboard() {
    dashboard = MOXDqProcess({"--url", proxy.BaseURL(), "--session", MOXDqExamples::Session().string(), "--json", "ui",
                              "--port", "0"})
                    .Start();
    const std::string line = dashboard->ReadLine();
    rapidjson::Document told;
    told.Parse(line.c_str());
    EXPECT_TRUE(told.IsObject() && told.HasMember("port") && told["port"].IsInt()) << line;
    return told.IsObject() && told.HasMember("port") && told["port"].IsInt() ? told["port"].GetInt() : 0;
  }

  MOXTestHttpServer proxy;
  std::atomic<Failing> failing{Failing::HousingOnly};
  std::unique_ptr<MOXDqChild> dashboard;
};

const rapidjson::Value* ObjectOf(const rapidjson::Document& iOverview, const char* iId) {
  if (!iOverview.IsObject() || !iOverview.HasMember("objects") || !iOverview["objects"].IsArray()) return nullptr;
  for (const rapidjson::Value& object : iOverview["objects"].GetArray())
    if (object.HasMember("id") && object["id"].IsString() && std::string(object["id"].GetString()) == iId) return &object;
  return nullptr;
}

TEST_F(MoxdqUiOverview, ShowsTheObjectsThatCanBeReadAndMarksTheOneThatCannot) {
  ASSERT_FALSE(CreateOnGearbox().empty());
  const MOXDqRun onHousing =
      Moxdq({"create", "--profile", kRelease, "--attach", kHousing}).Input(MOXDqExamples::ContentText()).Run();
  ASSERT_EQ(onHousing.exitCode, 0) << onHousing.err;
  StartProxy();
  const int port = StartDashboard();
  ASSERT_NE(port, 0);
  httplib::Client browser("127.0.0.1", port);

  // One object refused: a page of the others, that one marked with the server's words.
  const auto page = browser.Get("/", {{"Accept", "text/html"}});
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200) << page->body.substr(0, 2000);
  EXPECT_NE(page->body.find(kGearbox), std::string::npos);
  EXPECT_NE(page->body.find("cannot be read: "), std::string::npos) << page->body;
  EXPECT_NE(page->body.find(kServerWords), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("data-id=\"" + std::string(kHousingId) + "\""), std::string::npos);

  const auto twin = browser.Get("/api/");
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->status, 200) << twin->body;
  rapidjson::Document overview;
  overview.Parse(twin->body.c_str());
  ASSERT_TRUE(overview.IsObject()) << twin->body;
  const rapidjson::Value* housing = ObjectOf(overview, kHousingId);
  const rapidjson::Value* gearbox = ObjectOf(overview, kGearboxId);
  ASSERT_TRUE(housing && gearbox) << twin->body;
  ASSERT_TRUE(housing->HasMember("unreadable") && (*housing)["unreadable"].IsString()) << twin->body;
  EXPECT_NE(std::string((*housing)["unreadable"].GetString()).find(kServerWords), std::string::npos) << twin->body;
  EXPECT_TRUE((*housing)["latest"].IsNull()) << twin->body;
  EXPECT_TRUE((*gearbox)["unreadable"].IsNull()) << twin->body;
  EXPECT_TRUE((*gearbox)["latest"].IsObject()) << twin->body;
  EXPECT_GE(overview["objectsUnreadable"].GetInt(), 1);

  // The checks page counts the others and names the one it could not count.
  const auto checks = browser.Get("/checks", {{"Accept", "text/html"}});
  ASSERT_TRUE(checks);
  EXPECT_EQ(checks->status, 200) << checks->body.substr(0, 2000);
  EXPECT_NE(checks->body.find("Not counted"), std::string::npos) << checks->body;
  EXPECT_NE(checks->body.find(kServerWords), std::string::npos) << checks->body;
  const auto checksTwin = browser.Get("/api/checks");
  ASSERT_TRUE(checksTwin);
  EXPECT_EQ(checksTwin->status, 200) << checksTwin->body;
  rapidjson::Document counted;
  counted.Parse(checksTwin->body.c_str());
  ASSERT_TRUE(counted.IsObject() && counted.HasMember("unreadable") && counted["unreadable"].IsArray() &&
              counted["objects"].IsInt())
      << checksTwin->body;
  EXPECT_GE(counted["objects"].GetInt(), 1) << checksTwin->body;
  bool housingNamed = false;
  for (const rapidjson::Value& object : counted["unreadable"].GetArray())
    housingNamed = housingNamed || (std::string(object["id"].GetString()) == kHousingId &&
                                    std::string(object["unreadable"].GetString()).find(kServerWords) != std::string::npos);
  EXPECT_TRUE(housingNamed) << checksTwin->body;

  // Every object refused, then the server gone: the page that says the results cannot be read.
  failing = Failing::Every;
  for (const bool reachable : {true, false}) {
    if (!reachable) proxy.Stop();
    SCOPED_TRACE(reachable ? "every object refused" : "the server gone");
    for (const char* path : {"/", "/checks"}) {
      SCOPED_TRACE(path);
      const auto down = browser.Get(path, {{"Accept", "text/html"}});
      ASSERT_TRUE(down);
      EXPECT_EQ(down->status, 502) << down->body.substr(0, 2000);
      EXPECT_NE(down->body.find("The results cannot be read"), std::string::npos) << down->body.substr(0, 2000);
      const auto downTwin = browser.Get(std::string("/api") + path);
      ASSERT_TRUE(downTwin);
      EXPECT_EQ(downTwin->status, 502) << downTwin->body;
      rapidjson::Document problem;
      problem.Parse(downTwin->body.c_str());
      EXPECT_TRUE(problem.IsObject() && problem.HasMember("error")) << downTwin->body;
    }
  }
  dashboard->Signal(SIGTERM);
  EXPECT_EQ(dashboard->Finish("").exitCode, 0);
}

}  // namespace
