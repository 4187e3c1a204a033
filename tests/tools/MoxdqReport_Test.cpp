// moxdq report: the report model's scores and counts, and each format read back by the program its
// users read it with.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqReportReaders.h"
#include "MOXDqReportTest.h"

namespace fs = std::filesystem;

namespace {

// Counts matches that do not overlap: each search resumes past the whole of the last match, so
// "aa" is found once in "aaa". iPart must not be empty, as the search would then resume at the
// same place and never end.
int Occurrences(const std::string& iText, const std::string& iPart) {
  int count = 0;
  for (std::size_t at = iText.find(iPart); at != std::string::npos; at = iText.find(iPart, at + iPart.size())) ++count;
  return count;
}

// Every node of a report tree (JSON) by its instance label, depth first.
void Nodes(const rapidjson::Value& iNode, std::vector<const rapidjson::Value*>& oNodes) {
  // Parents come before their children, and the nodes are appended to what oNodes already holds.
  // The pointers lead into the caller's document, which must outlive them and stay unchanged. Each
  // node needs a "children" array, an empty one on a leaf.
  oNodes.push_back(&iNode);
  for (const auto& child : iNode["children"].GetArray()) Nodes(child, oNodes);
}

class MoxdqReport : public MOXDqReportTest {
 protected:
  // The report of that result in that format, written with --output into the scratch folder.
  fs::path Write(const std::string& iName, const std::string& iFormat) const {
    // Result name and format make the file name, so several formats of one result lie side by
    // side, while a second report of the same result and format goes to the same path.
    const fs::path file = scratch.Path() / (iName + "." + iFormat);
    const MOXDqRun run = Moxdq({"report", iName, "--on", kGearbox, "--format", iFormat, "--output", file.string()}).Run();
    // EXPECT rather than ASSERT, here and in Model: a fatal assertion returns without a value,
    // which a method that returns one cannot do. A test therefore goes on after a failure here.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(file.string()), std::string::npos) << run.out;
    return file;
  }
  // The JSON report read from standard output, without --output. The other formats are compared
  // with this model, so a test must take both from the same result name.
  rapidjson::Document Model(const std::string& iName) const {
    const MOXDqRun run = Moxdq({"report", iName, "--on", kGearbox, "--format", "json"}).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return MOXDqParseJson(run.out);
  }

  // A member of the fixture, which GoogleTest builds anew for each test, so no two tests share
  // this object.
  MOXDqScratch scratch;
};

// Scores worked out by hand from examples/result-content.json: passed weight over passed and failed
// weight of the node and everything under it; "Not run" (other) weighs in neither.
TEST_F(MoxdqReport, ScoresEachNodeFromTheChecksOfItsWholeSubtree) {
  const rapidjson::Document model = Model(CreateOnGearbox());
  std::vector<const rapidjson::Value*> nodes;
  Nodes(model["tree"], nodes);
  // Keyed by instance label alone: of two nodes with one label, the later in depth-first order
  // would stay. The labels looked up below must therefore be unique in the example's tree.
  std::map<std::string, const rapidjson::Value*> byLabel;
  for (const rapidjson::Value* node : nodes) byLabel[(*node)["instance"].GetString()] = node;
  struct Expected {
    const char* instance;
    double score;
    int passed, failed, other;
  };
  // Scores are percentages and the counts take in the whole subtree. InputShaft.1 has 15 of 20
  // judged weight passed, 75%, and its one "other" check is not in the 20. PinionBlank.1 also has
  // an "other" check and still scores 100. Key.1 passes weight 1 of 3.
  const Expected expected[] = {
      {kGearbox, 100.0 * 46 / 57, 15, 4, 1},  {"Housing.1", 100.0 * 25 / 31, 8, 2, 0},
      {"LowerHousing.1", 100.0 * 10 / 14, 3, 1, 0}, {"InputShaft.1", 100.0 * 15 / 20, 4, 2, 1},
      {"PinionBlank.1", 100.0, 2, 0, 1},        {"Key.1", 100.0 * 1 / 3, 1, 1, 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.instance);
    // Has to stop the test: operator[] below would add a null pointer for a label that is missing,
    // and the next line would follow it.
    ASSERT_TRUE(byLabel.count(e.instance));
    const rapidjson::Value& node = *byLabel[e.instance];
    // Compared within a tolerance because scores such as 100/3 have no exact double and have
    // passed through text on the way here.
    EXPECT_NEAR(node["score"].GetDouble(), e.score, 1e-9);
    EXPECT_EQ(node["counts"]["passed"].GetInt(), e.passed);
    EXPECT_EQ(node["counts"]["failed"].GetInt(), e.failed);
    EXPECT_EQ(node["counts"]["other"].GetInt(), e.other);
  }
  EXPECT_NEAR(model["score"].GetDouble(), 100.0 * 46 / 57, 1e-9);
  // The whole tree's counts are also held against a count taken from the example content, so the
  // table above is not the only witness.
  const MOXDqExamples::Counts counts = MOXDqExamples::CountChecks();
  EXPECT_EQ(model["counts"]["passed"].GetInt(), counts.passed);
  EXPECT_EQ(model["counts"]["failed"].GetInt(), counts.failed);
  EXPECT_EQ(model["counts"]["other"].GetInt(), counts.other);
  // The three weights must add up to all the weight there is: 46 passed, 11 failed and 3 other
  // make the 60 that the text report shows.
  EXPECT_EQ(model["counts"]["passedWeight"].GetInt() + model["counts"]["failedWeight"].GetInt() +
                model["counts"]["otherWeight"].GetInt(),
            counts.weight);
  // The table names six nodes; the total also catches one of the others being lost or given twice.
  EXPECT_EQ(nodes.size(), 10u);
}

TEST_F(MoxdqReport, TextIsTheTreeWithEachNodesScore) {
  const std::string name = CreateOnGearbox();
  // No --format here, so this also holds text to be the default format.
  const MOXDqRun run = Moxdq({"report", name, "--on", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Scores are rounded to one decimal: 46/57 is 80.70...% and 1/3 is 33.33...%. The newline in the
  // pattern makes the score the last thing on its line.
  EXPECT_NE(run.out.find("GBX-1000 Gearbox  F624ECDAD4909B7B6C7505D5992F03DC  score 80.7%\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("└── Key.1  176B7BD0782D5178A78226DBE13B5E27  score 33.3%\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("✘ No degenerate faces  weight 4  failed\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("checks: 15 passed, 4 failed, 1 other; total weight 60; score 80.7% (46 of 57 judged weight passed)"),
            std::string::npos)
      << run.out;
}

TEST_F(MoxdqReport, SarifValidatesUnderTheSarifMultitool) {
  MOXDQ_NEED_READER(MOXDqReportReaders::MissingSarifMultitool());
  const std::string name = CreateOnGearbox();
  const fs::path file = Write(name, "sarif");
  const MOXDqRun validated = MOXDqReportReaders::ValidateSarif(file);
  // The exit code, the absence of an error line and the closing message are checked together, so a
  // validation that stopped early does not pass for a valid log.
  EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
  EXPECT_EQ(validated.out.find(": error "), std::string::npos) << validated.out;
  EXPECT_NE(validated.out.find("Analysis completed successfully"), std::string::npos) << validated.out;

  const rapidjson::Document log = MOXDqParseJson(MOXDqReadFile(file));
  const rapidjson::Value& run = log["runs"][0];
  EXPECT_STREQ(run["tool"]["driver"]["name"].GetString(), "moxdq");
  EXPECT_STREQ(run["properties"]["resultName"].GetString(), name.c_str());
  EXPECT_STREQ(run["properties"]["profileName"].GetString(), kRelease);
  std::map<std::string, int> kinds;
  for (const auto& result : run["results"].GetArray()) {
    const std::string kind = result["kind"].GetString();
    ++kinds[kind];
    // SARIF allows a level other than "none" only on a result of kind "fail", so passed and not
    // applicable results must both carry "none".
    EXPECT_STREQ(result["level"].GetString(), kind == "fail" ? "error" : "none");
  }
  const MOXDqExamples::Counts counts = MOXDqExamples::CountChecks();
  EXPECT_EQ(kinds["pass"], counts.passed);
  EXPECT_EQ(kinds["fail"], counts.failed);
  EXPECT_EQ(kinds["notApplicable"], counts.other);
  // Each node a logical location whose parent chain spells its path.
  std::set<std::string> names;
  for (const auto& location : run["logicalLocations"].GetArray()) names.insert(location["fullyQualifiedName"].GetString());
  EXPECT_TRUE(names.count("GBX-1000 Gearbox/InputShaft.1/Pinion.1/Key.1"));
  // Despite its name this is the whole list of locations, not the one of Key.1. It is kept whole
  // because parentIndex is a position in this same list.
  const auto& key = run["logicalLocations"].GetArray();
  for (const auto& location : key) {
    // A location without a parent is a root, with no prefix to compare.
    if (!location.HasMember("parentIndex")) continue;
    const std::string parent = key[location["parentIndex"].GetUint()]["fullyQualifiedName"].GetString();
    // Checking one step at each location covers the whole chain: Key.1 must be its parent's
    // "GBX-1000 Gearbox/InputShaft.1/Pinion.1" plus "/Key.1", and that parent is held to the same
    // rule.
    EXPECT_EQ(std::string(location["fullyQualifiedName"].GetString()), parent + "/" + location["name"].GetString());
  }
}

TEST_F(MoxdqReport, JunitReadsBackWithJunitparserWithTheModelsCounts) {
  MOXDQ_NEED_READER(MOXDqReportReaders::MissingJunitparser());
  const std::string name = CreateOnGearbox();
  const rapidjson::Document model = Model(name);
  const MOXDqRun read = MOXDqReportReaders::Read("junit", Write(name, "junit"));
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const rapidjson::Document junit = MOXDqParseJson(read.out);

  // Nodes with checks, by path, from the model.
  std::map<std::string, const rapidjson::Value*> withChecks;
  std::vector<const rapidjson::Value*> nodes;
  Nodes(model["tree"], nodes);
  // A node without checks gets no suite, so it is left out. The path is the key because it is also
  // what a suite is named by.
  for (const rapidjson::Value* node : nodes)
    if (!(*node)["checks"].Empty()) withChecks[(*node)["path"].GetString()] = node;
  // The loop below only proves that each suite has a node; equal numbers are needed as well to
  // notice a node whose suite is missing.
  ASSERT_EQ(junit["suites"].Size(), withChecks.size());
  int tests = 0, failures = 0, skipped = 0;
  for (const auto& suite : junit["suites"].GetArray()) {
    const std::string path = suite["name"].GetString();
    SCOPED_TRACE(path);
    ASSERT_TRUE(withChecks.count(path));
    const rapidjson::Value& checks = (*withChecks[path])["checks"];
    std::map<std::string, int> outcomes;
    for (const auto& check : checks.GetArray()) ++outcomes[check["outcome"].GetString()];
    EXPECT_EQ(suite["tests"].GetInt(), static_cast<int>(checks.Size()));
    // An outcome that the node lacks reads as 0 from the map, which is what the suite must then
    // say.
    EXPECT_EQ(suite["failures"].GetInt(), outcomes["failed"]);
    EXPECT_EQ(suite["skipped"].GetInt(), outcomes["other"]);
    EXPECT_EQ(suite["errors"].GetInt(), 0);
    // Fatal, since the loop below uses one index for both lists. It also holds the test cases to
    // the order of the model's checks.
    ASSERT_EQ(suite["cases"].Size(), checks.Size());
    for (rapidjson::SizeType c = 0; c < checks.Size(); ++c) {
      const auto& testcase = suite["cases"][c];
      EXPECT_EQ(std::string(testcase["classname"].GetString()), path);
      EXPECT_STREQ(testcase["name"].GetString(), checks[c]["title"].GetString());
      const std::string outcome = checks[c]["outcome"].GetString();
      // The two vocabularies differ: "failed" is read back as "failure", "other" as "skipped", and
      // whatever remains must be "passed".
      EXPECT_STREQ(testcase["result"].GetString(), outcome == "failed" ? "failure" : outcome == "other" ? "skipped" : "passed");
    }
    EXPECT_TRUE(suite["properties"].HasMember("score"));
    tests += suite["tests"].GetInt();
    failures += suite["failures"].GetInt();
    skipped += suite["skipped"].GetInt();
  }
  EXPECT_EQ(failures, model["counts"]["failed"].GetInt());
  EXPECT_EQ(skipped, model["counts"]["other"].GetInt());
  // Suites give no number of passed tests, so the model's is added to the failures and skips
  // summed above: 15 + 4 + 1 = 20 for the example.
  EXPECT_EQ(tests, model["counts"]["passed"].GetInt() + failures + skipped);
}

TEST_F(MoxdqReport, HtmlRendersOfflineInHeadlessChromiumWithEveryNodeAndCheck) {
  MOXDQ_NEED_READER(MOXDqReportReaders::MissingChromium());
  const std::string name = CreateOnGearbox();
  const rapidjson::Document model = Model(name);
  const fs::path page = Write(name, "html");
  const std::string html = MOXDqReadFile(page);
  // Nothing on the page could be fetched: no address of anything, and a policy that forbids it.
  EXPECT_EQ(html.find("http:"), std::string::npos);
  // A search of the raw text, so an address fails the test wherever it stands, even in a title or
  // an attribute that loads nothing.
  EXPECT_EQ(html.find("https:"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);

  // Has to live until net.json is read from it further down, after the browser has ended.
  const MOXDqScratch browser;
  const MOXDqRun dom = MOXDqReportReaders::Chromium(page, browser.Path(), "--dump-dom");
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  std::vector<const rapidjson::Value*> nodes;
  Nodes(model["tree"], nodes);
  // Counted in the DOM that the browser built, not in the file, so markup that the parser drops or
  // repairs shows up as a wrong number.
  EXPECT_EQ(Occurrences(dom.out, "<details class=\"node\""), static_cast<int>(nodes.size()));
  int checks = 0;
  for (const rapidjson::Value* node : nodes) {
    EXPECT_NE(dom.out.find(std::string("<span class=\"label\">") + (*node)["instance"].GetString() + "</span>"),
              std::string::npos)
        << (*node)["instance"].GetString();
    for (const auto& check : (*node)["checks"].GetArray()) {
      ++checks;
      // Finding a title shows only that it occurs somewhere, and several nodes may share one. The
      // count of list items after the loop is what proves that no check is missing.
      EXPECT_NE(dom.out.find(std::string("<span class=\"title\">") + check["title"].GetString() + "</span>"), std::string::npos);
    }
  }
  // The open-ended class matches a check of any outcome; the next line narrows it to failed ones
  // with their mark.
  EXPECT_EQ(Occurrences(dom.out, "<li class=\"check "), checks);
  EXPECT_EQ(Occurrences(dom.out, "<li class=\"check failed\"><span class=\"mark\">✘</span>"), model["counts"]["failed"].GetInt());
  const MOXDqRun requests = MOXDqReportReaders::Read("requests", browser.Path() / "net.json");
  ASSERT_EQ(requests.exitCode, 0) << requests.err;
  EXPECT_EQ(MOXDqParseJson(requests.out)["requests"].Size(), 0u) << requests.out;

  // A second folder, so that the screenshot run starts apart from what the first run left behind.
  const MOXDqScratch shot;
  const fs::path picture = shot.Path() / "page.png";
  const MOXDqRun screenshot = MOXDqReportReaders::Chromium(page, shot.Path(), "--screenshot=" + picture.string());
  ASSERT_EQ(screenshot.exitCode, 0) << screenshot.err;
  const MOXDqRun colours = MOXDqReportReaders::Read("colours", picture);
  ASSERT_EQ(colours.exitCode, 0) << colours.err;
  // A blank page is one colour; the report has text, bars and marks in several.
  EXPECT_GT(MOXDqParseJson(colours.out)["colours"].GetInt(), 8) << colours.out;
}

TEST_F(MoxdqReport, HtmlDrawsTheTrendOnlyWhenTheObjectHasSeveralResults) {
  const std::string first = CreateOnGearbox();
  // The order matters: this page has to be written while the object has one result, before the
  // second is created.
  EXPECT_EQ(MOXDqReadFile(Write(first, "html")).find("id=\"trend\""), std::string::npos);
  const std::string second = CreateOnGearbox();
  const std::string html = MOXDqReadFile(Write(second, "html"));
  EXPECT_NE(html.find("id=\"trend\""), std::string::npos);
  // One circle for each of the two results.
  EXPECT_EQ(Occurrences(html, "<circle"), 2);
}

// The JSON writers copy the plain runs of a text in blocks: each character that needs an escape, and
// bytes beyond ASCII whose low bits look like one, at every offset of a block, read back as sent.
TEST_F(MoxdqReport, JsonAndSarifCarryATitleWithEscapesAtEveryOffsetAsSent) {
  // With the top bit dropped, A2 becomes 22, the quote, and 9C becomes 1C, a control character. A
  // block test that ignores the top bit would take either for a character to escape.
  const std::string hazards[] = {"\"", "\\", "\x01", "\x1f", "\t", "\x7f", "\xC2\xA2" /* low bits of A2: a quote */,
                                 "\xC3\x9C" /* of 9C: a control */, "\xE2\x80\x8E" /* a mark moxdq escapes */};
  std::string title;
  // Each hazard follows runs of 0 to 8 plain letters, 81 places in all. The title comes to 441
  // bytes: 45 for each of the six single-byte hazards, 54 for each two-byte one and 63 for the
  // last.
  for (const std::string& hazard : hazards)
    for (int offset = 0; offset < 9; ++offset) title += std::string(offset, 'a') + hazard;
  // Created here rather than with CreateOnGearbox because the title has to be given. It travels as
  // a program argument, so a NUL cannot be among the hazards.
  const MOXDqRun created = Moxdq({"create", "--json", "--title", title, "--profile", kRelease, "--attach", kGearbox})
                               .Input(MOXDqExamples::ContentText())
                               .Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const std::string name = MOXDqParseJson(created.out)["name"].GetString();
  EXPECT_EQ(std::string(Model(name)["result"]["title"].GetString()), title);
  const rapidjson::Document sarif = MOXDqParseJson(MOXDqReadFile(Write(name, "sarif")));
  EXPECT_EQ(std::string(sarif["runs"][0]["properties"]["title"].GetString()), title);
}

TEST_F(MoxdqReport, OutputFileIsWrittenWholeOrNotAtAll) {
  const std::string name = CreateOnGearbox();
  const fs::path file = scratch.Path() / "report.html";
  {
    // The inner block closes the stream, so the text is on disk before moxdq runs.
    std::ofstream earlier(file);
    earlier << "earlier report";
  }
  // A result that is not attached: the operation fails and the earlier file stays as it was.
  const MOXDqRun missing = Moxdq({"report", "no-such-result", "--on", kGearbox, "--format", "html", "--output", file.string()}).Run();
  // Exit 1 is an operation that failed, while the missing folder below gives 2 for bad input. That
  // second run names a result that exists, so only the path can be at fault.
  EXPECT_EQ(missing.exitCode, 1) << missing.err;
  EXPECT_EQ(MOXDqReadFile(file), "earlier report");
  // A folder that does not exist is bad input, told before anything is sent.
  const MOXDqRun nowhere =
      Moxdq({"report", name, "--on", kGearbox, "--output", (scratch.Path() / "missing" / "r.txt").string()}).Run();
  EXPECT_EQ(nowhere.exitCode, 2) << nowhere.err;
  EXPECT_NE(nowhere.err.find("cannot write"), std::string::npos) << nowhere.err;
  // Looks at both failures at once: neither may leave a partial file in the folder. Only direct
  // entries are listed, not those of subfolders.
  for (const auto& entry : fs::directory_iterator(scratch.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

}  // namespace
