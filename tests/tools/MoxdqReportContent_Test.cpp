// moxdq report over contents the authoring service holds as they were sent by any client: the weights
// the report shows for each check, and the one-line refusal when the library cannot read the content.
// A server of the test's own answers every request with one attached result, so that the content
// reaches moxdq byte for byte (the reference server and moxdq create refuse most of these).
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXTestHttpServer.h"
#include "MOXTestPrintAnswer.h"
#include "MOXTestWeightTexts.h"

namespace {

constexpr const char* kGearbox = "GBX-1000 Gearbox";
constexpr const char* kGearboxId = "F624ECDAD4909B7B6C7505D5992F03DC";
constexpr const char* kReleaseId = "779196CCEDA46D9DDA429BC7E8496228";

// The gearbox's element, iChecks the members of its "Naming/Identification", iBefore and iAfter more
// members around it (each starting with a comma).
std::string GearboxElement(const std::string& iChecks, const std::string& iBefore = "", const std::string& iAfter = "") {
  return std::string("\"") + kGearboxId + "\":{\"physicalid\":\"" + kGearboxId + "\",\"label\":\"" + kGearbox + "\"" +
         iBefore + ",\"Naming/Identification\":{" + iChecks + "}" + iAfter + "}";
}
// A content of the gearbox alone.
std::string GearboxWith(const std::string& iChecks, const std::string& iBefore = "", const std::string& iAfter = "") {
  return "{" + GearboxElement(iChecks, iBefore, iAfter) + "}";
}

const std::string kPattern = "\"c1\":{\"Title\":\"External ID follows pattern\",\"Status\":\"Pass\",\"Weight\":\"2\"}";
const std::string kRevision = "\"c2\":{\"Title\":\"Revision set\",\"Status\":\"Fail\",\"Weight\":\"3\"}";

// Arrays nested iLevels deep.
std::string Nested(std::size_t iLevels) { return std::string(iLevels, '[') + std::string(iLevels, ']'); }

class MoxdqReportContent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(MOXDqExamples::Session())) GTEST_SKIP() << "no example session";
  }
  MOXDqRun Report(const std::string& iContent, const std::string& iFormat = "json") {
    return Run(iContent, {"report", "--format", iFormat});
  }
  // moxdq iCommand on the one result that the server answers with, holding iContent; iCommand's
  // words after the first come after the result and "--on".
  MOXDqRun Run(const std::string& iContent, const std::vector<std::string>& iCommand) {
    AttachedRecord record;
    record.content = iContent;
    record.weakRef = kReleaseId;
    recorder.SetAnswer(200, AnswerOf({record}, kGearboxId));
    std::vector<std::string> arguments{"--session", MOXDqExamples::Session().string(), "--url", recorder.BaseURL(),
                                       iCommand.front(), record.name, "--on", kGearbox};
    arguments.insert(arguments.end(), iCommand.begin() + 1, iCommand.end());
    return MOXDqProcess(arguments).Run();
  }
  // The weight of each check of the gearbox's own node (not its subtree), null as nothing.
  static std::map<std::string, std::optional<int>> TopWeights(const std::string& iReport) {
    rapidjson::Document report;
    report.Parse(iReport.c_str(), iReport.size());
    EXPECT_TRUE(report.IsObject()) << iReport.substr(0, 400);
    std::map<std::string, std::optional<int>> weights;
    if (!report.IsObject()) return weights;
    for (const auto& check : report["tree"]["checks"].GetArray()) {
      const rapidjson::Value& weight = check["weight"];
      weights[check["title"].GetString()] = weight.IsInt() ? std::optional<int>(weight.GetInt()) : std::nullopt;
    }
    return weights;
  }

  MOXTestHttpServer recorder;
};

struct WeightCase {
  const char* what;
  std::string content;
  std::optional<int> pattern;   // "External ID follows pattern"
  std::optional<int> revision;  // "Revision set"
};
MOX_PRINTS_CASE_AS(WeightCase, iCase.what)

class MoxdqReportContentWeights : public MoxdqReportContent, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(MoxdqReportContentWeights, ShowsTheWeightTheContentRecordsForEachCheck) {
  const MOXDqRun run = Report(GetParam().content);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto weights = TopWeights(run.out);
  ASSERT_TRUE(weights.count("External ID follows pattern")) << run.out.substr(0, 800);
  ASSERT_TRUE(weights.count("Revision set")) << run.out.substr(0, 800);
  EXPECT_EQ(weights.at("External ID follows pattern"), GetParam().pattern);
  EXPECT_EQ(weights.at("Revision set"), GetParam().revision);
}

INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqReportContentWeights,
    ::testing::Values(
        WeightCase{"as recorded", GearboxWith(kPattern + "," + kRevision), 2, 3},
        WeightCase{"a second Weight member does not count",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"3\",\"Status\":\"Fail\",\"Weight\":\"9\"}"), 2, 3},
        WeightCase{"a second Title member does not rename the check",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Title\":\"External ID follows pattern\",\"Weight\":\"3\"}"),
                   2, 3},
        WeightCase{"a Weight that is a number, not text, records none",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Status\":\"Fail\",\"Weight\":3}"), 2, std::nullopt},
        WeightCase{"a first Weight that is not text hides a later one",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Weight\":[\"4\"],\"Weight\":\"3\"}"), 2, std::nullopt},
        WeightCase{"a Weight with a sign or other text",
                   GearboxWith("\"c1\":{\"Title\":\"External ID follows pattern\",\"Weight\":\"+7\"},"
                               "\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"3 x\"}"),
                   7, std::nullopt},
        WeightCase{"the element given twice: the first one's checks come first",
                   "{" + GearboxElement(kPattern + "," + kRevision) + "," +
                       GearboxElement("\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"8\"}") + "}",
                   2, 3},
        WeightCase{"a check id given twice: the first one's weight",
                   GearboxWith(kPattern + "," + kRevision + ",\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"8\"}"), 2, 3},
        WeightCase{"a ruleset given twice: the first one's weight",
                   GearboxWith(kPattern + "," + kRevision, "", ",\"Naming/Identification\":{\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"8\"}}"),
                   2, 3},
        WeightCase{"a zero whose exponent is beyond the range of a double",
                   GearboxWith(kPattern + "," + kRevision, ",\"score\":0e400"), 2, 3},
        WeightCase{"deep arrays inside a check",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Detail\":" + Nested(1000) + ",\"Weight\":\"3\"}"), 2, 3},
        WeightCase{"an element attribute that holds an object is no ruleset",
                   GearboxWith(kPattern + "," + kRevision, ",\"fn\":{\"c9\":{\"Title\":\"External ID follows pattern\",\"Weight\":\"9\"}}"),
                   2, 3},
        // The answer's text is decoded on arrival: each invalid sequence is U+FFFD from then on.
        WeightCase{"a byte that is not UTF-8 elsewhere", GearboxWith(kPattern + "," + kRevision, ",\"note\":\"\xff\""), 2, 3},
        WeightCase{"an overlong UTF-8 sequence elsewhere", GearboxWith(kPattern + "," + kRevision, ",\"note\":\"\xc0\xaf\""), 2, 3},
        WeightCase{"a surrogate in UTF-8 elsewhere", GearboxWith(kPattern + "," + kRevision, ",\"note\":\"\xed\xa0\x80\""), 2, 3},
        WeightCase{"a Weight with a byte that is not UTF-8",
                   GearboxWith(kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Weight\":\"3\xff\"}"), 2, std::nullopt}),
    MOXCaseNameByWhat);

class MoxdqWeightTexts : public MoxdqReportContent, public ::testing::WithParamInterface<MOXTestWeightText> {};

// Each way of writing a weight, on a passed check beside a failed one of weight 3: the library's
// weight, the tree's check and total, and the report's check and score all read it alike.
TEST_P(MoxdqWeightTexts, ReadAlikeByWeightTreeAndReport) {
  const MOXTestWeightText& c = GetParam();
  const std::string content =
      GearboxWith(std::string("\"c1\":{\"Title\":\"External ID follows pattern\",\"Status\":\"Pass\",\"Weight\":") + c.json +
                  "}," + kRevision);
  const long long weighs = c.weighs.value_or(0);
  const std::string shown = c.weighs ? std::to_string(*c.weighs) : "-";

  const MOXDqRun weight = Run(content, {"weight", "--json"});
  ASSERT_EQ(weight.exitCode, 0) << weight.err;
  rapidjson::Document answer;
  answer.Parse(weight.out.c_str(), weight.out.size());
  ASSERT_TRUE(answer.IsObject() && answer.HasMember("weight")) << weight.out;
  EXPECT_EQ(answer["weight"].GetInt64(), weighs + 3);

  const MOXDqRun tree = Run(content, {"tree"});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  EXPECT_NE(tree.out.find("External ID follows pattern  weight " + shown + "  passed\n"), std::string::npos) << tree.out;
  EXPECT_NE(tree.out.find("; total weight " + std::to_string(weighs + 3) + "\n"), std::string::npos) << tree.out;

  const MOXDqRun report = Report(content);
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_EQ(TopWeights(report.out)["External ID follows pattern"], c.weighs);
  rapidjson::Document scored;
  scored.Parse(report.out.c_str(), report.out.size());
  ASSERT_TRUE(scored.IsObject() && scored["score"].IsNumber()) << report.out.substr(0, 400);
  // A negative weight weighs nothing in a score.
  const double passed = static_cast<double>(std::max(weighs, 0LL));
  EXPECT_DOUBLE_EQ(scored["score"].GetDouble(), 100.0 * passed / (passed + 3)) << report.out.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Moxdq, MoxdqWeightTexts, ::testing::ValuesIn(kMOXTestWeightTexts), MOXCaseNameByWhat);

// The log's results are laid out by hand for speed: they must come out as the indented writer lays
// out the whole log, for results that pass and fail, with a weight and without.
TEST_F(MoxdqReportContent, SarifIsLaidOutAsTheIndentedWriterLaysItOut) {
  const std::string checks = kPattern + ",\"c2\":{\"Title\":\"Revision set\",\"Status\":\"Fail\",\"Weight\":3}";
  const MOXDqRun run = Report(GearboxWith(checks), "sarif");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document log;
  log.Parse(run.out.c_str(), run.out.size());
  ASSERT_TRUE(log.IsObject()) << run.out.substr(0, 400);
  const auto& results = log["runs"][0]["results"].GetArray();
  std::map<std::string, int> seen;
  for (const auto& result : results) {
    ++seen[result["kind"].GetString()];
    if (result["properties"]["weight"].IsNull()) ++seen["no weight"];
  }
  for (const char* kind : {"pass", "fail", "no weight"}) EXPECT_GT(seen[kind], 0) << kind;

  rapidjson::StringBuffer expected;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(expected);
  writer.SetIndent(' ', 2);
  log.Accept(writer);
  EXPECT_EQ(run.out, std::string(expected.GetString(), expected.GetSize()) + "\n");
}

// A JSON report's checks are laid out once for each title, weight, outcome and depth and then handed
// to the writer whole: the report must still come out as the indented writer lays it out, with the
// same checks on nodes at several depths.
TEST_F(MoxdqReportContent, JsonIsLaidOutAsTheIndentedWriterLaysItOut) {
  const MOXDqRun run = Report(MOXDqExamples::ContentText(), "json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document report;
  report.Parse<rapidjson::kParseFullPrecisionFlag>(run.out.c_str(), run.out.size());  // scores write back alike
  ASSERT_TRUE(report.IsObject()) << run.out.substr(0, 400);
  std::map<std::string, std::set<int>> depthsOfTitle;
  std::vector<std::pair<const rapidjson::Value*, int>> pending{{&report["tree"], 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    for (const auto& check : (*node)["checks"].GetArray()) depthsOfTitle[check["title"].GetString()].insert(depth);
    for (const auto& child : (*node)["children"].GetArray()) pending.emplace_back(&child, depth + 1);
  }
  EXPECT_TRUE(std::any_of(depthsOfTitle.begin(), depthsOfTitle.end(), [](const auto& iTitle) { return iTitle.second.size() > 1; }))
      << "no title on nodes of two depths";

  rapidjson::StringBuffer expected;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(expected);
  writer.SetIndent(' ', 2);
  report.Accept(writer);
  EXPECT_EQ(run.out, std::string(expected.GetString(), expected.GetSize()) + "\n");
}

struct RefusedCase {
  const char* what;
  std::string content;
};
MOX_PRINTS_CASE_AS(RefusedCase, iCase.what)

class MoxdqReportContentRefused : public MoxdqReportContent, public ::testing::WithParamInterface<RefusedCase> {};

// The library reads the content to rebuild the tree: what it cannot read gives no report at all, in
// any format (an operation failed: exit 1), rather than a report with every weight missing.
TEST_P(MoxdqReportContentRefused, FailsInOneLineWithNoReport) {
  for (const char* format : {"json", "text", "sarif"}) {
    SCOPED_TRACE(format);
    const MOXDqRun run = Report(GetParam().content, format);
    EXPECT_EQ(run.exitCode, 1) << run.out.substr(0, 400);
    EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 400);
    EXPECT_NE(run.err.find("cannot rebuild the report tree"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqReportContentRefused,
    ::testing::Values(RefusedCase{"not JSON", "{\"" + std::string(kGearboxId) + "\":"},
                      RefusedCase{"JSON but not an object", "[" + GearboxWith(kPattern) + "]"},
                      RefusedCase{"nested deeper than the readers take", GearboxWith(kPattern, ",\"note\":" + Nested(1100))},
                      RefusedCase{"an integer beyond 64 bits", GearboxWith(kPattern, ",\"note\":123456789012345678901234567890")},
                      RefusedCase{"a number beyond the range of a double", GearboxWith(kPattern, ",\"note\":1e400")},
                      RefusedCase{"a NUL after the object", GearboxWith(kPattern) + std::string(1, '\0') + "x"}),
    MOXCaseNameByWhat);

// A result that records nothing to judge is no evidence of quality: every condition of a gate fails on
// it, whatever its limits, with a line that says why. The baseline is the example content.
TEST_F(MoxdqReportContent, GateFailsEveryConditionOnAResultWithNothingToJudge) {
  const std::string weightless = "\"c1\":{\"Title\":\"Revision set\",\"Status\":\"Pass\",\"Weight\":\"0\"}";
  const std::string unjudged = "\"c1\":{\"Title\":\"Revision set\",\"Status\":\"Waived\",\"Weight\":\"4\"}";
  const std::string contents[] = {"", "{}", GearboxWith(""), GearboxWith(weightless), GearboxWith(unjudged)};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    AttachedRecord gated;
    gated.name = "gated";
    gated.content = content;
    gated.weakRef = kReleaseId;
    AttachedRecord baseline = gated;
    baseline.name = "baseline";
    baseline.content = MOXDqExamples::ContentText();
    recorder.SetAnswer(200, AnswerOf({gated, baseline}, kGearboxId));
    const std::vector<std::string> gate{"--session", MOXDqExamples::Session().string(), "--url", recorder.BaseURL(),
                                        "gate", "gated", "--on", kGearbox, "--min-score", "0", "--baseline",
                                        "baseline", "--max-new-failures", "1000"};
    const MOXDqRun text = MOXDqProcess(gate).Run();
    EXPECT_EQ(text.exitCode, 3) << text.out << text.err;
    EXPECT_NE(text.out.find("records nothing to judge"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("gate failed: 2 of 2 conditions fail\n"), std::string::npos) << text.out;

    std::vector<std::string> asJson = gate;
    asJson.insert(asJson.begin(), "--json");
    const MOXDqRun json = MOXDqProcess(asJson).Run();
    EXPECT_EQ(json.exitCode, 3) << json.out << json.err;
    rapidjson::Document verdict;
    verdict.Parse(json.out.c_str(), json.out.size());
    ASSERT_TRUE(verdict.IsObject()) << json.out;
    EXPECT_FALSE(verdict["passed"].GetBool());
    EXPECT_FALSE(verdict["judged"].GetBool());
    for (const auto& condition : verdict["conditions"].GetArray()) EXPECT_FALSE(condition["holds"].GetBool()) << json.out;
  }
}

}  // namespace
