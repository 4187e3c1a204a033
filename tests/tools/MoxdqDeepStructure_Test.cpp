// A product structure as deep as its session file is long: moxdq loads it, rebuilds the report tree
// and prints it, as text and as JSON, and writes its reports, without recursing once per level and
// in a size that grows with the depth.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXDeepStructure.h"
#include "MOXDqProcess.h"
#include "MOXDqReportTest.h"

namespace {

constexpr std::size_t kLevels = 25000;

// The node at the end of a chain of single children, and how many levels down it is.
const rapidjson::Value* Bottom(const rapidjson::Value& iTop, std::size_t& oLevels) {
  const rapidjson::Value* node = &iTop;
  while (node->IsObject() && (*node)["children"].Size() == 1) {
    node = &(*node)["children"][0];
    ++oLevels;
  }
  return node;
}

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

  // A run that succeeds with JSON as deep as the structure, read without recursing.
  void ReadJson(std::vector<std::string> iArguments, rapidjson::Document& oDocument) const {
    const MOXDqRun run = Moxdq(std::move(iArguments));
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 500);
    oDocument.Parse<rapidjson::kParseIterativeFlag>(run.out.c_str());
    ASSERT_FALSE(oDocument.HasParseError()) << oDocument.GetErrorOffset();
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
  rapidjson::Document document;
  ASSERT_NO_FATAL_FAILURE(ReadJson({"tree", "--json", name, "--on", "R0"}, document));
  std::size_t levels = 0;
  const rapidjson::Value* node = Bottom(document["tree"], levels);
  EXPECT_EQ(levels, kLevels);
  EXPECT_EQ(std::string((*node)["physicalid"].GetString()), "I25000");
  ASSERT_EQ((*node)["checks"].Size(), 1u);
  EXPECT_EQ(std::string((*node)["checks"][0]["outcome"].GetString()), "passed");
  EXPECT_EQ(document["summary"]["weight"].GetInt(), 1);
}

// Deeper than the indented levels, a path names the last 64 levels after an ellipsis: the bottom
// node's path starts at level 24937. Every output stays far below the square of the depth (the full
// paths alone would be over 2 GB).
struct DeepReportCase {
  const char* format;
  const char* bottom;  // what the output holds for the bottom node
};

std::ostream& operator<<(std::ostream& oOut, const DeepReportCase& iCase) { return oOut << iCase.format; }

const DeepReportCase kDeepReportCases[] = {
    {"text", "[level 25000] └── I25000  I25000  score 100.0%\n[level 25000]         ✔ deep check  weight 1  passed\n"},
    {"json", "\"path\":\"…/I24937/I24938/"},
    {"sarif", "\"fullyQualifiedName\": \"…/I24937/I24938/"},
    {"junit", "name=\"…/I24937/I24938/"},
    {"html", "<span class=\"label\">I25000</span> <span class=\"id\">I25000</span>"},
};

class MoxdqDeepReport : public MoxdqDeepStructure, public ::testing::WithParamInterface<DeepReportCase> {};

TEST_P(MoxdqDeepReport, WritesEveryLevelInASizeThatGrowsWithTheDepth) {
  const std::string name = CreateOnTop();
  ASSERT_FALSE(name.empty());
  const MOXDqRun run = Moxdq({"report", name, "--on", "R0", "--format", GetParam().format});
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 500);
  EXPECT_NE(run.out.find(GetParam().bottom), std::string::npos)
      << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 800));
  EXPECT_LT(run.out.size(), 64u * 1024 * 1024);
  // Written to a file, in pieces larger than the file's own buffer, the report is the same bytes.
  const std::filesystem::path file = scratch.Path() / (std::string("deep.") + GetParam().format);
  const MOXDqRun toFile = Moxdq({"report", name, "--on", "R0", "--format", GetParam().format, "--output", file.string()});
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err.substr(0, 500);
  EXPECT_TRUE(MOXDqReadFile(file) == run.out) << "the file differs from the standard output";
}

INSTANTIATE_TEST_SUITE_P(Formats, MoxdqDeepReport, ::testing::ValuesIn(kDeepReportCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.format); });

TEST_F(MoxdqDeepStructure, ReportJsonNestsEveryLevel) {
  const std::string name = CreateOnTop();
  ASSERT_FALSE(name.empty());
  rapidjson::Document document;
  ASSERT_NO_FATAL_FAILURE(ReadJson({"report", name, "--on", "R0", "--format", "json"}, document));
  std::size_t levels = 0;
  const rapidjson::Value* node = Bottom(document["tree"], levels);
  EXPECT_EQ(levels, kLevels);
  const std::string path = (*node)["path"].GetString();
  EXPECT_EQ(path.substr(0, 11), "…/I24937/");
  EXPECT_EQ(path.substr(path.size() - 14), "/I24999/I25000");
  EXPECT_EQ(document["counts"]["passed"].GetInt(), 1);
}

TEST_F(MoxdqDeepStructure, DiffsTwoResultsOfTheDeepStructure) {
  const std::string older = CreateOnTop();
  const std::string newer = CreateOnTop();
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(newer.empty());
  const MOXDqRun run = Moxdq({"diff", "--json", older, newer, "--on", "R0"});
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 500);
  rapidjson::Document document;
  document.Parse(run.out.c_str());
  ASSERT_FALSE(document.HasParseError()) << run.out.substr(0, 500);
  EXPECT_EQ(document["nodes"].Size(), 0u) << "the same content: nothing changed";
  EXPECT_EQ(document["counts"]["newFailures"].GetInt(), 0);
}

}  // namespace
