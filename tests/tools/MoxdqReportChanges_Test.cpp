// moxdq diff, history and gate: what changed between two results of an object, the trend of its
// results, and the gate a pipeline runs.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqReportTest.h"

namespace {

// The example content one change list later: LowerHousing's "No degenerate faces" fixed, Key's
// "Revision set" now failing, Bolt's "Revision set" gone, UpperHousing's "No open profiles" new and
// failing. Upper's "Single body", Shaft's sketches and Key's external id still fail.
std::string LaterContent() {
  rapidjson::Document content = MOXDqParseJson(MOXDqExamples::ContentText());
  // Finds an element by the last 32 characters of its key, whatever stands before them: a key of
  // 40 characters is compared from position 8. The size test comes first because size() - 32 would
  // wrap around for a shorter key. The reference points into content, so the edits below change
  // the document itself.
  const auto element = [&](const char* iId) -> rapidjson::Value& {
    for (auto& member : content.GetObject()) {
      const std::string key = member.name.GetString();
      if (key.size() >= 32 && key.compare(key.size() - 32, 32, iId) == 0) return member.value;
    }
    // An id missing from the example stops the set-up with its name, instead of leaving an edit
    // out and the expected counts wrong.
    throw std::runtime_error(std::string("no element ") + iId);
  };
  auto& allocator = content.GetAllocator();
  // The literal is stored by reference, not copied, which holds because literals outlive the
  // document. Starting from 46 of 57, this fix makes it 50 of 57.
  element("A806561071EF3087681568D7A2D1DA30")["Geometry/Solids"]["c5"]["Status"].SetString("Pass");
  // Weight 1 moves from passed to failed: 49 of 57.
  element("176B7BD0782D5178A78226DBE13B5E27")["Naming/Identification"]["c2"]["Status"].SetString("Fail");
  // Removing the check takes its weight out of both sums, 48 of 56, where failing it would have
  // lowered only the first.
  element("26565BA67488247380510EEB40427D47")["Naming/Identification"].RemoveMember("c2");
  rapidjson::Value check(rapidjson::kObjectType);
  // The weight is written as a string. The new check fails, so it adds 3 to the judged weight
  // alone: 48 of 59.
  check.AddMember("Title", "No open profiles", allocator).AddMember("Status", "Fail", allocator).AddMember("Weight", "3", allocator);
  rapidjson::Value entry(rapidjson::kObjectType);
  // AddMember moves its value and leaves check null, so check has to be complete before this call,
  // and entry before the next one.
  entry.AddMember("c7", check, allocator);
  element("B0E661D96F705C9A473D8C4308207E5D").AddMember("Geometry/Sketches/Profiles", entry, allocator);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  content.Accept(writer);
  // GetString points into buffer; the returned std::string copies the text before buffer is
  // destroyed.
  return buffer.GetString();
}

class MoxdqReportChanges : public MOXDqReportTest {
 protected:
  void SetUp() override {
    MOXDqReportTest::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be asked for here
    // before results are created.
    if (IsSkipped()) return;
    // The order of creation matters: --latest-two must take this one as the old result, and
    // history must list it first.
    earlier = CreateOnGearbox(MOXDqExamples::ContentText());
    later = CreateOnGearbox(LaterContent());
  }
  std::string earlier;
  std::string later;
};

TEST_F(MoxdqReportChanges, DiffSortsEveryCheckIntoWhatChanged) {
  // Naming both results and asking for the latest two must give the same diff, with the same one
  // as old.
  for (const std::vector<std::string>& which : {std::vector<std::string>{earlier, later}, std::vector<std::string>{"--latest-two"}}) {
    std::vector<std::string> arguments{"--json", "diff"};
    arguments.insert(arguments.end(), which.begin(), which.end());
    arguments.insert(arguments.end(), {"--on", kGearbox});
    const MOXDqRun run = Moxdq(arguments).Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const rapidjson::Document diff = MOXDqParseJson(run.out);
    EXPECT_STREQ(diff["old"]["name"].GetString(), earlier.c_str());
    EXPECT_STREQ(diff["new"]["name"].GetString(), later.c_str());
    const auto& counts = diff["counts"];
    EXPECT_EQ(counts["newlyFailed"].GetInt(), 1);
    EXPECT_EQ(counts["fixed"].GetInt(), 1);
    EXPECT_EQ(counts["stillFailing"].GetInt(), 3);
    EXPECT_EQ(counts["new"].GetInt(), 1);
    EXPECT_EQ(counts["gone"].GetInt(), 1);
    // Key's "Revision set" (newly failed) and UpperHousing's "No open profiles" (new and failing)
    // make 1 + 1 = 2, the number that gate holds against --max-new-failures.
    EXPECT_EQ(counts["newFailures"].GetInt(), 2);
    // Before: 46 of 57 judged weight passed. After: 48 of 59 (+4 fixed, -1 newly failed, -1 gone, +3 new failed).
    EXPECT_NEAR(diff["scoreChange"].GetDouble(), 100.0 * 48 / 59 - 100.0 * 46 / 57, 1e-9);
    // Without this flag a diff that lacks the Key node would pass, as the loop would check
    // nothing.
    bool sawKey = false;
    for (const auto& node : diff["nodes"].GetArray()) {
      if (std::string(node["path"].GetString()) != "GBX-1000 Gearbox/InputShaft.1/Pinion.1/Key.1") continue;
      sawKey = true;
      // One third of Key's weight passed, all of it from "Revision set"; with that failing nothing
      // is left.
      EXPECT_NEAR(node["scoreBefore"].GetDouble(), 100.0 / 3, 1e-9);
      EXPECT_NEAR(node["scoreAfter"].GetDouble(), 0.0, 1e-9);
    }
    EXPECT_TRUE(sawKey) << run.out;
  }
}

TEST_F(MoxdqReportChanges, DiffTellsEachChangePerNodeInText) {
  const MOXDqRun run = Moxdq({"diff", earlier, later, "--on", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Percentages are cut after one decimal, not rounded: the change is 28.57 and shows as +28.5, so
  // the printed figures need not add up.
  EXPECT_NE(run.out.find("GBX-1000 Gearbox/Housing.1/LowerHousing.1  A806561071EF3087681568D7A2D1DA30  score 71.4% → 100.0% (+28.5)\n"
                         "    fixed         No degenerate faces  (failed → passed)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("    gone          Revision set  (passed)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("newly failed 1, fixed 1, still failing 3, new 1, gone 1\n"), std::string::npos) << run.out;
}

TEST_F(MoxdqReportChanges, DiffNeedsTwoResults) {
  // The pair comes either from two names or from --latest-two; giving neither or both is refused
  // as bad usage.
  const MOXDqRun neither = Moxdq({"diff", "--on", kGearbox}).Run();
  EXPECT_EQ(neither.exitCode, 2) << neither.err;
  const MOXDqRun both = Moxdq({"diff", earlier, later, "--latest-two", "--on", kGearbox}).Run();
  EXPECT_EQ(both.exitCode, 2) << both.err;
}

TEST_F(MoxdqReportChanges, HistoryListsTheResultsOldestFirstWithTheirScores) {
  const MOXDqRun json = Moxdq({"--json", "history", kGearbox}).Run();
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const rapidjson::Document history = MOXDqParseJson(json.out);
  // Fatal, because the indexing below needs both entries.
  ASSERT_EQ(history.Size(), 2u);
  EXPECT_STREQ(history[0]["name"].GetString(), earlier.c_str());
  EXPECT_STREQ(history[1]["name"].GetString(), later.c_str());
  EXPECT_NEAR(history[0]["score"].GetDouble(), 100.0 * 46 / 57, 1e-9);
  EXPECT_NEAR(history[1]["score"].GetDouble(), 100.0 * 48 / 59, 1e-9);
  EXPECT_STREQ(history[0]["profileName"].GetString(), kRelease);

  const MOXDqRun piped = Moxdq({"history", kGearbox}).Run();
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_NE(piped.out.find("80.7%"), std::string::npos) << piped.out;
  EXPECT_NE(piped.out.find("81.3%"), std::string::npos) << piped.out;
  EXPECT_EQ(piped.out.find("▇"), std::string::npos) << "no sparkline into a pipe:\n" << piped.out;
  const MOXDqRun terminal = Moxdq({"history", kGearbox}).OnTerminal().Run();
  ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
  // Both scores get the same bar although they differ, so the bars are not stretched between the
  // lowest and the highest score.
  EXPECT_NE(terminal.out.find("score ▇▇  80.7% → 81.3%"), std::string::npos) << terminal.out;
}

TEST_F(MoxdqReportChanges, GateExitsThreeWhenAConditionFails) {
  struct Case {
    std::vector<std::string> conditions;
    int exitCode;
  };
  // 48 of 59 is 81.36, so 81 and 82 lie on either side of it. The limit on new failures is
  // inclusive: 2 passes with 2 allowed. One failing condition is enough for exit code 3, as with 1
  // allowed and a minimum of 50 that is met. Code 2 means that the gate was not judged at all.
  const Case cases[] = {
      {{"--min-score", "81"}, 0},  // 81.36
      {{"--min-score", "82"}, 3},
      {{"--baseline", earlier}, 3},  // two new failures, none allowed
      {{"--baseline", earlier, "--max-new-failures", "2"}, 0},
      {{"--baseline", earlier, "--max-new-failures", "1", "--min-score", "50"}, 3},
      {{}, 2},                                // nothing to gate on
      {{"--max-new-failures", "1"}, 2},       // new failures against what?
      {{"--min-score", "101"}, 2},
      {{"--min-score", "80.5"}, 0},
      // Only decimal numbers: what strtod or a base prefix would also read is bad input.
      {{"--min-score", "nan"}, 2},
      {{"--min-score", "-nan"}, 2},
      {{"--min-score", "inf"}, 2},
      {{"--min-score", "0x50"}, 2},
      {{"--min-score", "1e1"}, 2},
      {{"--min-score", "80."}, 2},
      {{"--baseline", earlier, "--max-new-failures", "0x2"}, 2},
      {{"--baseline", earlier, "--max-new-failures", "2.0"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"gate", later, "--on", kGearbox};
    arguments.insert(arguments.end(), c.conditions.begin(), c.conditions.end());
    std::string shown;
    for (const std::string& argument : c.conditions) shown += argument + " ";
    SCOPED_TRACE(shown);
    const MOXDqRun run = Moxdq(arguments).Run();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  }
  const MOXDqRun failing = Moxdq({"gate", later, "--on", kGearbox, "--min-score", "82", "--baseline", earlier}).Run();
  // 81.36 is cut to 81.3 here too. No --max-new-failures is given, so the baseline condition
  // allows 0, and both conditions fail.
  EXPECT_NE(failing.out.find("  score: 81.3%, at least 82.0%: fails\n"), std::string::npos) << failing.out;
  EXPECT_NE(failing.out.find(": 2, at most 0: fails\n"), std::string::npos) << failing.out;
  EXPECT_NE(failing.out.find("gate failed: 2 of 2 conditions fail\n"), std::string::npos) << failing.out;
  const MOXDqRun json = Moxdq({"--json", "gate", later, "--on", kGearbox, "--min-score", "81"}).Run();
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const rapidjson::Document verdict = MOXDqParseJson(json.out);
  EXPECT_TRUE(verdict["passed"].GetBool());
  // Only --min-score is given, so its condition comes first in the list.
  EXPECT_STREQ(verdict["conditions"][0]["condition"].GetString(), "minScore");
}

}  // namespace
