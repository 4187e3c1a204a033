// A product structure as deep as its session file is long: moxdq loads it, rebuilds the report tree
// and prints it, as text and as JSON, without recursing once per level.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXDeepStructure.h"
#include "MOXDqProcess.h"

namespace {

constexpr std::size_t kLevels = 25000;

class MoxdqDeepStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning());
    std::ofstream(Session()) << MOXDeepStructure::SessionText(kLevels);
    std::ofstream(Content()) << MOXDeepStructure::ContentText(kLevels);
  }
  std::filesystem::path Session() const { return scratch.Path() / "deep.session.json"; }
  std::filesystem::path Content() const { return scratch.Path() / "deep.content.json"; }

  MOXDqRun Moxdq(std::vector<std::string> iArguments) const {
    iArguments.insert(iArguments.begin(), {"--url", server.Url(), "--session", Session().string()});
    return MOXDqProcess(std::move(iArguments)).Run();
  }

  std::string CreateOnTop() const {
    const MOXDqRun run = Moxdq({"create", "--json", "--profile", "P", "--content", Content().string(), "--attach", "R0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document answer;
    answer.Parse(run.out.c_str());
    return answer.IsObject() && answer.HasMember("name") ? answer["name"].GetString() : "";
  }

  MOXAuthoringServerFixture server;
  MOXDqScratch scratch;
};

TEST_F(MoxdqDeepStructure, PrintsTheTreeDownToTheBottomLevel) {
  const std::string name = CreateOnTop();
  ASSERT_FALSE(name.empty());
  const MOXDqRun run = Moxdq({"tree", name, "--on", "R0"});
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 500);
  EXPECT_NE(run.out.find("\n    └── I2  I2\n"), std::string::npos) << "guides near the top";
  const std::string bottom = "[level 25000] └── I25000  I25000\n[level 25000]         ✔ deep check  weight 1  passed\n";
  EXPECT_NE(run.out.find(bottom), std::string::npos) << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 500));
  EXPECT_NE(run.out.find("checks: 1 passed, 0 failed, 0 other; total weight 1"), std::string::npos);
  EXPECT_LT(run.out.size(), 4u * 1024 * 1024) << "the output grows with the depth, not with its square";
}

TEST_F(MoxdqDeepStructure, WritesTheTreeAsJsonThatNestsEveryLevel) {
  const std::string name = CreateOnTop();
  ASSERT_FALSE(name.empty());
  const MOXDqRun run = Moxdq({"tree", "--json", name, "--on", "R0"});
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 500);
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag>(run.out.c_str());
  ASSERT_FALSE(document.HasParseError()) << document.GetErrorOffset();
  const rapidjson::Value* node = &document["tree"];
  std::size_t levels = 0;
  while (node->IsObject() && (*node)["children"].Size() == 1) {
    node = &(*node)["children"][0];
    ++levels;
  }
  EXPECT_EQ(levels, kLevels);
  EXPECT_EQ(std::string((*node)["physicalid"].GetString()), "I25000");
  ASSERT_EQ((*node)["checks"].Size(), 1u);
  EXPECT_EQ(std::string((*node)["checks"][0]["outcome"].GetString()), "passed");
  EXPECT_EQ(document["summary"]["weight"].GetInt(), 1);
}

}  // namespace
