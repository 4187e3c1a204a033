// moxdq run as a process against a reference server that the test starts and names with --url.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MOXAuthoringServerFixture.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqReportTest.h"
#include "MOXDqServerTest.h"
#include "MOXCaseName.h"

namespace {

constexpr const char* kGearbox = "GBX-1000 Gearbox";
// The physical id behind kGearbox in the example session. Commands take either form, and the JSON
// answers give this one.
constexpr const char* kGearboxId = "F624ECDAD4909B7B6C7505D5992F03DC";
constexpr const char* kRelease = "Mechanical design release";

// Reads a string member without running into a rapidjson assertion. The texts in brackets make a
// failed comparison readable; a member that is there but is not a string also reads as "(absent)".
std::string Member(const rapidjson::Value& iObject, const char* iName) {
  if (!iObject.IsObject()) return "(not an object)";
  const auto found = iObject.FindMember(iName);
  return found != iObject.MemberEnd() && found->value.IsString() ? found->value.GetString() : "(absent)";
}

// The server is a member of the fixture and gtest builds a new fixture for each test. The tests
// rely on starting with nothing attached: many expect exact list sizes after their own creations.
class MoxdqAgainstServer : public MOXDqServerTest {
 protected:
  // Creates and attaches a result to the gearbox; its name.
  std::string CreateOnGearbox(const std::string& iTitle = "Gearbox release") const {
    const MOXDqRun run = Moxdq({"create", "--json", "--title", iTitle, "--profile", kRelease, "--content",
                                MOXDqExamples::Content().string(), "--attach", kGearbox})
                             .Run();
    // gtest's ASSERT macros work only in functions that return void, so a failed run is recorded
    // here and the caller goes on with whatever name could be read.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Member(MOXDqParseJson(run.out), "name");
  }

  // A failed run can yield a document that is not an array, so callers assert IsArray before they
  // take its size or an element.
  rapidjson::Document ListJson(const std::string& iObject = kGearbox) const {
    const MOXDqRun run = Moxdq({"list", "--json", iObject}).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return MOXDqParseJson(run.out);
  }
};

// Follows one result through three commands, with the name from the create answer as the link
// between them. The object is named by its external id for create and list and by its physical id
// for latest, so both forms are covered.
TEST_F(MoxdqAgainstServer, CreatesAndAttachesAResultThatListAndLatestThenShow) {
  const MOXDqRun created = Moxdq({"create", "--json", "--title", "Gearbox release", "--profile", kRelease,
                                  "--content", MOXDqExamples::Content().string(), "--attach", kGearbox})
                               .Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const rapidjson::Document answer = MOXDqParseJson(created.out);
  const std::string name = Member(answer, "name");
  EXPECT_EQ(name.size(), 36u) << created.out;
  EXPECT_EQ(Member(answer, "revision"), "A");
  EXPECT_EQ(Member(answer, "attachedTo"), kGearboxId);

  const rapidjson::Document listed = ListJson();
  ASSERT_TRUE(listed.IsArray());
  // This has to stop the test when it fails, because listed[0] on an empty array would run into a
  // rapidjson assertion.
  ASSERT_EQ(listed.Size(), 1u);
  EXPECT_EQ(Member(listed[0], "name"), name);
  EXPECT_EQ(Member(listed[0], "revision"), "A");
  EXPECT_EQ(Member(listed[0], "title"), "Gearbox release");
  EXPECT_EQ(Member(listed[0], "owner"), "tester");
  EXPECT_EQ(Member(listed[0], "profileName"), kRelease);
  // The creation time changes from run to run, so only its length is compared.
  EXPECT_EQ(Member(listed[0], "created").size(), 20u) << Member(listed[0], "created");

  const MOXDqRun latest = Moxdq({"latest", "--json", kGearboxId}).Run();
  ASSERT_EQ(latest.exitCode, 0) << latest.err;
  EXPECT_EQ(Member(MOXDqParseJson(latest.out), "name"), name);
}

TEST_F(MoxdqAgainstServer, PrintsTheListAsATableWithOneLinePerResult) {
  const std::string first = CreateOnGearbox("First run");
  const std::string second = CreateOnGearbox("Second run");
  const MOXDqRun run = Moxdq({"list", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::size_t header = run.out.find("NAME");
  // Offset 0 checks two things at once: the header is there, and nothing is printed before it.
  ASSERT_EQ(header, 0u) << run.out;
  for (const char* column : {"REVISION", "TITLE", "OWNER", "DATE", "PROFILE"})
    EXPECT_NE(run.out.find(column), std::string::npos) << column;
  // Names are unique to their results, so the place of each name in the output stands for the
  // place of its line.
  const std::size_t firstLine = run.out.find(first);
  const std::size_t secondLine = run.out.find(second);
  ASSERT_NE(firstLine, std::string::npos) << run.out;
  ASSERT_NE(secondLine, std::string::npos) << run.out;
  EXPECT_LT(firstLine, secondLine) << "results in the order they were attached";
  EXPECT_NE(run.out.find("First run"), std::string::npos);
  // Columns line up: the title starts at the same place on every line.
  const std::size_t titleColumn = run.out.find("TITLE");
  // The column is the title's offset less that of the newline before it, less 1: with the newline
  // at 80 and the title at 121, it is 40. The header is the first line, so the offset of TITLE is
  // its column already.
  EXPECT_EQ(run.out.find("First run") - run.out.rfind('\n', run.out.find("First run")) - 1, titleColumn);
}

// The titles cover quotes, backslashes, characters beyond ASCII, a slash and a tab. The second one
// contains the six characters of a JSON escape as plain text, which must not come back as a single
// backslash.
TEST_F(MoxdqAgainstServer, ShowsTitlesAsTheyWereSent) {
  // The answer carries these in JSON escapes; the user must see the text that was sent.
  const std::vector<std::string> titles = {"say \"hi\"", "back\\slash and \\u005c", "Gr\u00fc\u00dfe \u2714 \U0001F527",
                                           "slash / tab\tend"};
  for (const std::string& title : titles) CreateOnGearbox(title);
  const rapidjson::Document listed = ListJson();
  ASSERT_TRUE(listed.IsArray());
  ASSERT_EQ(listed.Size(), titles.size());
  // Matching by index relies on the list keeping the order of attachment, and on the size check
  // above to keep titles[i] in range.
  for (rapidjson::SizeType i = 0; i < listed.Size(); ++i) EXPECT_EQ(Member(listed[i], "title"), titles[i]);
}

// Without --content the text comes from standard input. The title and profile are left out too,
// which is why the listed title is expected to fall back to the name.
TEST_F(MoxdqAgainstServer, TakesTheContentFromStandardInput) {
  const MOXDqRun run = Moxdq({"create", "--json", "--attach", kGearbox}).Input(MOXDqExamples::ContentText()).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string name = Member(MOXDqParseJson(run.out), "name");
  const rapidjson::Document listed = ListJson();
  ASSERT_TRUE(listed.IsArray());
  ASSERT_EQ(listed.Size(), 1u);
  EXPECT_EQ(Member(listed[0], "name"), name);
  EXPECT_EQ(Member(listed[0], "title"), name) << "an empty title becomes the result's name";
}

TEST_F(MoxdqAgainstServer, DeletesAResultSoThatItIsNoLongerListed) {
  const std::string name = CreateOnGearbox();
  const MOXDqRun run = Moxdq({"delete", name}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared. The command was given only a name, so revision A in the message
  // is the one moxdq assumes by itself.
  EXPECT_EQ(run.out, "deleted result " + name + " revision A\n");
  const rapidjson::Document listed = ListJson();
  ASSERT_TRUE(listed.IsArray());
  EXPECT_EQ(listed.Size(), 0u);
  // Having no result is not an error: the exit code stays 0 and the JSON form prints null, so a
  // script can still parse it. The text form names the object by both its external id and its
  // physical id.
  const MOXDqRun latest = Moxdq({"latest", "--json", kGearbox}).Run();
  EXPECT_EQ(latest.exitCode, 0) << latest.err;
  EXPECT_EQ(latest.out, "null\n");
  const MOXDqRun text = Moxdq({"latest", kGearbox}).Run();
  EXPECT_EQ(text.out, "no result is attached to GBX-1000 Gearbox (F624ECDAD4909B7B6C7505D5992F03DC)\n");
}

// The result already hangs on the gearbox when attach runs, so this covers a second attachment of
// the same result, found again under the same name from the housing.
TEST_F(MoxdqAgainstServer, AttachesAnExistingResultToASecondObject) {
  const std::string name = CreateOnGearbox();
  const MOXDqRun run = Moxdq({"attach", name, "HSG-1100 Housing"}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const rapidjson::Document listed = ListJson("HSG-1100 Housing");
  ASSERT_TRUE(listed.IsArray());
  ASSERT_EQ(listed.Size(), 1u);
  EXPECT_EQ(Member(listed[0], "name"), name);
}

TEST_F(MoxdqAgainstServer, FiltersTheListByProfile) {
  CreateOnGearbox();
  // The single result carries the release profile. The second pair matters as much as the first: a
  // filter that was ignored would list 1 result there instead of 0.
  for (const auto& [profile, expected] : {std::pair{kRelease, 1u}, std::pair{"Drawing readiness", 0u}}) {
    const MOXDqRun run = Moxdq({"list", "--json", kGearbox, "--profile", profile}).Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const rapidjson::Document listed = MOXDqParseJson(run.out);
    ASSERT_TRUE(listed.IsArray());
    EXPECT_EQ(listed.Size(), expected) << profile;
  }
}

// One way to choose what is weighed, told twice: selection is what moxdq gets on its command line,
// while id and exact make MOXDqExamples::Weight pick the same elements from the content file. Both
// sides must be changed together.
struct WeightCase {
  const char* why;
  std::vector<std::string> selection;
  std::string id;
  bool exact;
};
MOX_PRINTS_CASE_AS(WeightCase, iCase.why)

class MoxdqWeights : public MoxdqAgainstServer, public ::testing::WithParamInterface<WeightCase> {};

// The sum is checked against the example content itself.
TEST_P(MoxdqWeights, SumWhatTheContentRecords) {
  const std::string name = CreateOnGearbox();
  std::vector<std::string> arguments{"weight", "--json", name, "--on", kGearbox};
  // The selection goes after the common arguments; an empty one leaves moxdq with its default, the
  // object given to --on.
  arguments.insert(arguments.end(), GetParam().selection.begin(), GetParam().selection.end());
  const MOXDqRun run = Moxdq(arguments).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const rapidjson::Document answer = MOXDqParseJson(run.out);
  ASSERT_TRUE(answer.HasMember("weight")) << run.out;
  // The expected sum must be above 0, or an id that matches nothing on either side would pass as 0
  // equal to 0.
  const int expected = MOXDqExamples::Weight(GetParam().id, GetParam().exact);
  EXPECT_GT(expected, 0) << "the example records a weight for " << GetParam().id;
  EXPECT_EQ(answer["weight"].GetInt(), expected) << run.out;
}

// The first three cases reach the gearbox by different routes and expect the same sum. The next
// two share one id and add up the elements whose keys contain it, while the last takes only the
// element whose physicalid equals it. Test names may hold only letters, digits and underscores, so
// "an exact id" becomes an_exact_id.
INSTANTIATE_TEST_SUITE_P(
    Moxdq, MoxdqWeights,
    ::testing::Values(WeightCase{"context is the reference", {}, kGearboxId, true},
                      WeightCase{"context said outright", {"--context"}, kGearboxId, true},
                      WeightCase{"a reference by external id", {"--object", kGearbox}, kGearboxId, true},
                      WeightCase{"an instance takes every path through it",
                                 {"--object", "Housing.1"},
                                 "F08AE7EAC76388C5D81832D91E4420CE",
                                 false},
                      WeightCase{"an id in the keys", {"--id", "F08AE7EAC76388C5D81832D91E4420CE"},
                                 "F08AE7EAC76388C5D81832D91E4420CE", false},
                      WeightCase{"an exact id", {"--id", "F08AE7EAC76388C5D81832D91E4420CE", "--exact"},
                                 "F08AE7EAC76388C5D81832D91E4420CE", true}),
    [](const ::testing::TestParamInfo<WeightCase>& info) { return MOXDqCaseName(info.param.why); });

TEST_F(MoxdqAgainstServer, RebuildsTheTreeWithEveryCheckOfTheContent) {
  const std::string name = CreateOnGearbox();
  const MOXDqRun run = Moxdq({"tree", "--json", name, "--on", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const rapidjson::Document tree = MOXDqParseJson(run.out);
  ASSERT_TRUE(tree.IsObject()) << run.out;
  EXPECT_EQ(Member(tree["profile"], "name"), kRelease);
  // Asserted before its members are read, since the lookups below need an object.
  ASSERT_TRUE(tree["tree"].IsObject()) << run.out;
  EXPECT_EQ(Member(tree["tree"], "instance"), kGearbox);
  EXPECT_EQ(Member(tree["tree"], "physicalid"), kGearboxId);
  EXPECT_GT(tree["tree"]["children"].Size(), 0u);
  // The expected figures come from the content file and not from moxdq, so a check that is lost or
  // counted twice while the tree is built shows up as a difference.
  const MOXDqExamples::Counts counts = MOXDqExamples::CountChecks();
  const rapidjson::Value& summary = tree["summary"];
  EXPECT_EQ(summary["passed"].GetInt(), counts.passed);
  EXPECT_EQ(summary["failed"].GetInt(), counts.failed);
  EXPECT_EQ(summary["other"].GetInt(), counts.other);
  EXPECT_EQ(summary["weight"].GetInt(), counts.weight);
}

TEST_F(MoxdqAgainstServer, PrintsTheTreeForAPersonWithASummaryLine) {
  const std::string name = CreateOnGearbox();
  const MOXDqRun run = Moxdq({"tree", name, "--on", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const MOXDqExamples::Counts counts = MOXDqExamples::CountChecks();
  // The newline in front requires the root to start its line without indent or branch, with two
  // blanks between name and id.
  EXPECT_NE(run.out.find(std::string("\n") + kGearbox + "  " + kGearboxId + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("├── Housing.1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("checks: " + std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) +
                         " failed, " + std::to_string(counts.other) + " other; total weight " +
                         std::to_string(counts.weight) + "\n"),
            std::string::npos)
      << run.out;
  // The escape character opens terminal colour sequences. Run captures output through a pipe here,
  // unlike in the colour cases below, which use a terminal.
  EXPECT_EQ(run.out.find('\033'), std::string::npos) << "no colour into a pipe";
}

struct ColourCase {
  const char* why;
  const char* noColour;  // null: unset
  bool coloured;
};
MOX_PRINTS_CASE_AS(ColourCase, iCase.why)

class MoxdqTreeColour : public MoxdqAgainstServer, public ::testing::WithParamInterface<ColourCase> {};

// Runs the same command as the pipe test but on a pseudo-terminal, where colour is expected unless
// NO_COLOR has a value. Where no pseudo-terminal can be opened, the case is skipped with the
// reason.
TEST_P(MoxdqTreeColour, FollowsTheTerminalAndNoColor) {
  if (const std::string why = MOXDqProcess::WhyNoTerminal(); !why.empty()) GTEST_SKIP() << why;
  const std::string name = CreateOnGearbox();
  MOXDqProcess process = Moxdq({"tree", name, "--on", kGearbox});
  process.OnTerminal();
  // Null leaves the variable unset, as the MOXDqProcess constructor made it. An empty string is
  // still passed on, as a variable that exists without a value.
  if (GetParam().noColour) process.Set("NO_COLOR", GetParam().noColour);
  const MOXDqRun run = process.Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Shows that the tree was printed down to its summary, so that a missing escape character cannot
  // come from missing output.
  EXPECT_NE(run.out.find("total weight"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\033') != std::string::npos, GetParam().coloured) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Moxdq, MoxdqTreeColour,
                         ::testing::Values(ColourCase{"a terminal", nullptr, true},
                                           ColourCase{"NO_COLOR set", "1", false},
                                           ColourCase{"NO_COLOR empty counts as unset", "", true}),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return MOXDqCaseName(info.param.why); });

// The readers differ from the creator in one part each: another first part still sees the result,
// another middle part does not. The creator's context is given as an option and the readers'
// through the environment, so both ways are used.
TEST_F(MoxdqAgainstServer, KeepsResultsOfOneOrganizationFromAnother) {
  const MOXDqRun created = Moxdq({"create", "--json", "--content", MOXDqExamples::Content().string(), "--attach",
                                  kGearbox, "--security-context", "Designer.Acme.Quality"})
                               .Run();
  ASSERT_EQ(created.exitCode, 0) << created.err;
  for (const auto& [context, expected] :
       {std::pair{"Reviewer.Acme.Quality", 1u}, std::pair{"Designer.Other.Quality", 0u}}) {
    const MOXDqRun run = Moxdq({"list", "--json", kGearbox}).Set("MOXDQ_SECURITY_CONTEXT", context).Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const rapidjson::Document listed = MOXDqParseJson(run.out);
    ASSERT_TRUE(listed.IsArray());
    EXPECT_EQ(listed.Size(), expected) << context;
  }
}

// The second run is the counterpart: without --trace, standard error must stay empty. MOX_TRACE is
// cleared for each MOXDqProcess, so a value in the tester's own shell cannot turn the trace on.
TEST_F(MoxdqAgainstServer, WritesTheLibraryTraceToStandardErrorWhenAsked) {
  const MOXDqRun run = Moxdq({"list", "--trace", kGearbox}).Run();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("[D] MOXDesignQualityResultServices - GetListOfAttachedDesignQualityResult"), std::string::npos)
      << run.err;
  const MOXDqRun quiet = Moxdq({"list", kGearbox}).Run();
  EXPECT_EQ(quiet.err, "");
}

// Nothing is attached in this test, so both commands must stop with exit code 1 and name what they
// looked for. The revision is not given, yet the message says A, the same default that delete
// shows.
TEST_F(MoxdqAgainstServer, AResultThatIsNotAttachedToTheObjectIsNotFetched) {
  for (const char* command : {"weight", "tree"}) {
    const MOXDqRun run = Moxdq({command, "3f2a0000-0000-0000-0000-000000000000", "--on", kGearbox}).Run();
    EXPECT_EQ(run.exitCode, 1) << command << ": " << run.err;
    EXPECT_NE(run.err.find("no result 3f2a0000-0000-0000-0000-000000000000 revision A is attached to GBX-1000 Gearbox"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
