/*
 * Feeds JSON texts and files to the session loader and checks the result code, the error text and
 * the session built. A message starts with the file's name: text that is not JSON is then located
 * by line and column, and JSON that breaks the session rules by a JSON pointer after "at". The
 * table of bad texts fixes messages word for word, and the tests after it cover byte order marks,
 * deep nesting, cycles and whole session files. A failed load leaves the caller's session as it
 * was.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "MOXDeepStructure.h"
#include "MOXPLMSessionLoader.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"
#include "MOXCaseName.h"

namespace {

struct BadSession {
  const char* mWhat;
  // A view carries its own length, which the case with a zero byte needs: its four bytes would end
  // at the zero if read as a plain C string.
  std::string_view mText;
  const char* mMessage;  // the whole message after "bad.json"
};
MOX_PRINTS_CASE_AS(BadSession, iCase.mWhat)

const BadSession kBadSessions[] = {
    {"empty text", "", ":1:1: The document is empty."},
    {"missing comma", "{\n  \"references\": []\n  \"profiles\": []\n}", ":3:3: Missing a comma or '}' after an object member."},
    {"invalid UTF-8", "{\"references\": [{\"physicalid\": \"\xC3\x28\"}]}", ":1:33: Invalid encoding in string."},
    {"top level not an object", "[]", ": at /: expected an object"},
    {"zero byte after the value", std::string_view("{}\n\0", 4), ":2:1: a zero byte is not allowed in JSON text."},
    {"partial byte order mark", "\xEF\xBB{}", ":1:1: Invalid value."},
    {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", ":1:4: Invalid value."},
    {"unknown top-level member", "{\"refs\": []}",
     ": at /: unknown member \"refs\" (expected \"version\", \"references\", \"profiles\")"},
    {"repeated member", "{\"profiles\": [], \"profiles\": []}", ": at /: member \"profiles\" appears twice"},
    {"unknown version", "{\"version\": 2}", ": at /version: the only known version is 1"},
    {"references not an array", "{\"references\": {}}", ": at /references: expected an array"},
    {"reference without id", "{\"references\": [{\"attributes\": {}}]}",
     ": at /references/0: member \"physicalid\" is missing"},
    {"empty physical id", "{\"references\": [{\"physicalid\": \"\"}]}", ": at /references/0/physicalid: must not be empty"},
    {"physical id not a text", "{\"references\": [{\"physicalid\": 7}]}", ": at /references/0/physicalid: expected a string"},
    {"attribute value not a text", "{\"references\": [{\"physicalid\": \"A\", \"attributes\": {\"revision\": 1}}]}",
     ": at /references/0/attributes/revision: attribute values are strings"},
    {"attribute given twice", "{\"references\": [{\"physicalid\": \"A\", \"attributes\": {\"revision\": \"A\", \"revision\": \"B\"}}]}",
     ": at /references/0/attributes/revision: attribute \"revision\" appears twice"},
    {"physical id used twice", "{\"references\": [{\"physicalid\": \"A\"}, {\"physicalid\": \"A\"}]}",
     ": at /references/1/physicalid: physical id \"A\" is used twice"},
    {"profile reusing an object's id", "{\"references\": [{\"physicalid\": \"A\"}], \"profiles\": [{\"physicalid\": \"A\", \"name\": \"P\"}]}",
     ": at /profiles/0/physicalid: physical id \"A\" is used twice"},
    {"instance of an unknown reference",
     "{\"references\": [{\"physicalid\": \"A\", \"instances\": [{\"physicalid\": \"I\", \"reference\": \"X\"}]}]}",
     ": at /references/0/instances/0/reference: no reference has the physical id \"X\""},
    {"instance of an instance",
     "{\"references\": [{\"physicalid\": \"A\", \"instances\": [{\"physicalid\": \"I\", \"reference\": \"B\"}]},"
     " {\"physicalid\": \"B\", \"instances\": [{\"physicalid\": \"J\", \"reference\": \"I\"}]}]}",
     ": at /references/1/instances/0/reference: no reference has the physical id \"I\""},
    {"reference containing itself",
     "{\"references\": [{\"physicalid\": \"A\", \"instances\": [{\"physicalid\": \"I\", \"reference\": \"A\"}]}]}",
     ": at /references/0/instances/0/reference: reference \"A\" contains \"A\": a structure cannot contain itself"},
    {"two references containing each other",
     "{\"references\": [{\"physicalid\": \"A\", \"instances\": [{\"physicalid\": \"I\", \"reference\": \"B\"}]},"
     " {\"physicalid\": \"B\", \"instances\": [{\"physicalid\": \"J\", \"reference\": \"A\"}]}]}",
     ": at /references/1/instances/0/reference: reference \"A\" contains \"B\": a structure cannot contain itself"},
    {"misspelt instance member",
     "{\"references\": [{\"physicalid\": \"A\", \"instances\": [{\"physicalid\": \"I\", \"ref\": \"A\"}]}]}",
     ": at /references/0/instances/0: unknown member \"ref\" (expected \"physicalid\", \"reference\", \"attributes\")"},
    {"profile without name", "{\"profiles\": [{\"physicalid\": \"P\"}]}", ": at /profiles/0: member \"name\" is missing"},
    {"group without ruleset", "{\"profiles\": [{\"physicalid\": \"P\", \"name\": \"N\", \"processinggroups\": [{}]}]}",
     ": at /profiles/0/processinggroups/0: member \"ruleset\" is missing"},
    {"check not a text",
     "{\"profiles\": [{\"physicalid\": \"P\", \"name\": \"N\", \"processinggroups\": [{\"ruleset\": {\"name\": \"G\","
     " \"checks\": [{}]}}]}]}",
     ": at /profiles/0/processinggroups/0/ruleset/checks/0: a check is named by a non-empty string"},
    {"repeated check name",
     "{\"profiles\": [{\"physicalid\": \"P\", \"name\": \"N\", \"processinggroups\": [{\"ruleset\": {\"name\": \"G\","
     " \"checks\": [\"C\", \"C\"]}}]}]}",
     ": at /profiles/0/processinggroups/0/ruleset/checks/1: ruleset \"G\" already holds a check named \"C\""},
    {"repeated ruleset name",
     "{\"profiles\": [{\"physicalid\": \"P\", \"name\": \"N\", \"processinggroups\": [{\"ruleset\": {\"name\": \"G\","
     " \"rulesets\": [{\"name\": \"R\"}, {\"name\": \"R\"}]}}]}]}",
     ": at /profiles/0/processinggroups/0/ruleset/rulesets/1: ruleset \"G\" already holds a ruleset named \"R\""},
};

class SessionLoadingRejects : public ::testing::TestWithParam<BadSession> {};

// Array positions in the pointers count from 0, so /references/1/physicalid is the id of the
// second reference.
TEST_P(SessionLoadingRejects, ABadFileWithWhereAndWhat) {
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText(GetParam().mText, "bad.json", session, error), MOX_E_FAIL);
  EXPECT_EQ(error, std::string("bad.json") + GetParam().mMessage);
  EXPECT_FALSE(session);
}

INSTANTIATE_TEST_SUITE_P(Table, SessionLoadingRejects, ::testing::ValuesIn(kBadSessions),
                         [](const ::testing::TestParamInfo<BadSession>& info) {
                           // gtest accepts only letters, digits and underscores in a parameter
                           // name and needs the names to be distinct. "missing comma" becomes
                           // missing_comma, so two descriptions must differ in more than their
                           // punctuation.
                           std::string name;
                           // The cast matters because std::isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (const char* c = info.param.mWhat; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(SessionLoading, KeepsTheSessionItWasGivenWhenTheFileIsBad) {
  // A second handle to the same session, so the comparison after the failed load shows that the
  // loader neither cleared nor replaced the caller's one.
  auto earlier = std::make_shared<MOXPLMSession>();
  std::shared_ptr<MOXPLMSession> session = earlier;
  std::string error;
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText("{\"version\": 3}", "bad.json", session, error), MOX_E_FAIL);
  EXPECT_EQ(session, earlier);
}

TEST(SessionLoading, AcceptsOneByteOrderMark) {
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  // A hex escape takes in every hex digit that follows it; the brace is none, so the mark ends
  // after its third byte.
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText("\xEF\xBB\xBF{\"references\": [{\"physicalid\": \"A\"}]}", "bom.json", session, error), MOX_S_OK) << error;
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->FindObject("A"));
}

TEST(SessionLoading, NamesAFileThatCannotBeOpened) {
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  // The path is kept because the message must begin with it exactly as it was passed, followed by
  // no position or pointer, since nothing was read.
  const std::string path = MOXSessionFixture::SourcePath("tests/data/no-such-session.json");
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadFile(path, session, error), MOX_E_FAIL);
  EXPECT_EQ(error, path + ": cannot open the file");
}

TEST(SessionLoading, RejectsRulesetsNestedTooDeep) {
  std::string nested = "{\"name\": \"leaf\"}";
  // Builds from the inside out, each pass wrapping the text so far in one more ruleset. With the
  // limit of 32 that the message states, i runs from 0 to 32, giving 33 wrappers around the leaf,
  // 34 levels in all.
  for (int i = 0; i < MOXPLMSessionLoader::kMaxRuleSetDepth + 1; ++i)
    nested = "{\"name\": \"R" + std::to_string(i) + "\", \"rulesets\": [" + nested + "]}";
  const std::string text = "{\"profiles\": [{\"physicalid\": \"P\", \"name\": \"N\", \"processinggroups\": [{\"ruleset\": " + nested + "}]}]}";
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText(text, "deep.json", session, error), MOX_E_FAIL);
  // The number is literal here, while the loop above follows kMaxRuleSetDepth.
  EXPECT_NE(error.find("rulesets nest deeper than 32 levels"), std::string::npos) << error;
}

TEST(SessionLoading, ReadsDeeplyNestedJsonWithoutExhaustingTheStack) {
  const std::string text(100000, '[');
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText(text, "deep.json", session, error), MOX_E_FAIL);
  EXPECT_NE(error.find("deep.json:1:100001:"), std::string::npos) << error;
}

// Loading is linear in the file: neither the containment check nor anything else walks the structure
// once per instance (the figures are in the benchmarks). Checked here: it loads, and every level is there.
TEST(SessionLoading, LoadsAStructureAsDeepAsTheFileIsLong) {
  constexpr std::size_t kLevels = 25000;
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  ASSERT_MOXRC(MOXPLMSessionLoader::LoadText(MOXDeepStructure::SessionText(kLevels), "deep.json", session, error), MOX_S_OK)
      << error;
  const MOXPLMObject* node = session->FindTopLevelReference("R0");
  ASSERT_TRUE(node);
  // Goes down one level per step: R0 gives I1, and from then on each instance answers with the
  // instances of its reference, so I1 gives I2. A missing level ends the loop with a null node,
  // which the next check reports.
  for (std::size_t k = 1; k <= kLevels && node; ++k) node = node->FindChild(MOXUnicodeString("I" + std::to_string(k)));
  ASSERT_TRUE(node) << "a level is missing";
  EXPECT_EQ(node->PhysicalId().UTF8(), "I" + std::to_string(kLevels));
  // The deepest reference is empty and R0 is the only root, so the structure has neither more
  // levels than asked for nor loose references beside it.
  EXPECT_TRUE(node->InstantiatedReference()->Instances().empty());
  EXPECT_EQ(session->TopLevelReferences().size(), 1u);
}

TEST(SessionLoading, RefusesACycleThroughEveryLevelOfADeepStructure) {
  std::shared_ptr<MOXPLMSession> session;
  std::string error;
  EXPECT_MOXRC(MOXPLMSessionLoader::LoadText(MOXDeepStructure::CyclicSessionText(25000), "deep.json", session, error), MOX_E_FAIL);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins this way. The checks cover the fixed parts of the message and leave open which
  // instance is blamed for the cycle.
  EXPECT_EQ(error.rfind("deep.json: at /references/", 0), 0u) << error;
  EXPECT_NE(error.find("/reference: reference \"R"), std::string::npos) << error;
  EXPECT_NE(error.find("\": a structure cannot contain itself"), std::string::npos) << error;
  EXPECT_FALSE(session);
}

// The third-party parsing suite: files named n_* are not JSON, y_* are. Neither kind may crash the
// loader; text that is not JSON gets a position, JSON that is no session a JSON pointer.
TEST(SessionLoading, TellsTextThatIsNotJsonFromJsonThatIsNoSession) {
  const char* folder = std::getenv("MOX_TESTDATA_DIR");
  // Without the variable the path stays empty, because a path must not be made from a null
  // pointer. The next line then skips the test, as it does when the folder is not there.
  const std::filesystem::path suite = folder ? std::filesystem::path(folder) / "JSONTestSuite" / "test_parsing" : std::filesystem::path();
  if (!folder || !std::filesystem::is_directory(suite)) GTEST_SKIP() << "MOX_TESTDATA_DIR holds no JSONTestSuite";
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    const bool invalid = name.rfind("n_", 0) == 0;
    // Files with neither prefix are passed over, as they make no claim about being JSON.
    if (!invalid && name.rfind("y_", 0) != 0) continue;
    SCOPED_TRACE(name);
    std::shared_ptr<MOXPLMSession> session;
    std::string error;
    const MOXResult rc = MOXPLMSessionLoader::LoadFile(entry.path().string(), session, error);
    // Cuts off the path, so a colon or "at" within it cannot upset the checks below. The minimum
    // keeps substr within range when the error is shorter than the path, as an empty one is; the
    // rest is then empty.
    const std::string afterPath = error.substr(std::min(error.size(), entry.path().string().size()));
    if (invalid) {
      EXPECT_MOXRC(rc, MOX_E_FAIL);
      // A position follows the colon directly, as in ":1:1:", while a pointer comes after ": at ".
      // Both checks together show that the parser refused the text, not the session rules.
      EXPECT_EQ(afterPath.rfind(": at ", 0), std::string::npos) << error;
      EXPECT_EQ(afterPath.rfind(":", 0), 0u) << error;
    } else if (MOXFailed(rc)) {
      // Valid JSON may load or fail. Only a failure is looked at, and it must carry a pointer,
      // which starts with a slash even for the top level.
      EXPECT_EQ(afterPath.rfind(": at /", 0), 0u) << error;
    }
  }
}

TEST(SessionLoading, ReadsTheSmallFixtureWithItsStructure) {
  const std::shared_ptr<MOXPLMSession> session = MOXSessionFixture::LoadSession(MOXSessionFixture::kSmallSession);
  ASSERT_TRUE(session);
  std::vector<std::string> roots;
  for (MOXPLMObject* root : session->TopLevelReferences()) roots.push_back(root->PhysicalId().UTF8());
  EXPECT_EQ(roots, (std::vector<std::string>{"T", "T2"}));

  MOXPLMObject* sub = session->FindObject("R1");
  ASSERT_TRUE(sub);
  // The size is asserted because the next lines index into the list, which would be undefined if
  // it were shorter. The instances keep the order of the file.
  ASSERT_EQ(sub->Instances().size(), 2u);
  EXPECT_EQ(sub->Instances()[0]->PhysicalId(), "I2");
  EXPECT_EQ(sub->Instances()[1]->InstantiatedReference(), session->FindObject("R2"));
  // R1 holds only two instances, so at least one of these three uses of R2 lies under another
  // parent: R2 is a shared part.
  EXPECT_EQ(session->FindObject("R2")->InstantiationCount(), 3);
  EXPECT_EQ(session->FindObjectByExternalId("Part.2"), session->FindObject("I3"));

  MOXQualityProfile* profile = session->FindProfile("P1");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->Name(), "Small profile");
  ASSERT_EQ(profile->ProcessingGroups().size(), 2u);
  MOXRuleSet* group = profile->ProcessingGroups()[0]->RuleSet();
  EXPECT_EQ(group->Name(), "G");
  // R1 names a ruleset here and a reference above. Ruleset names are looked up within their group
  // and do not clash with physical ids. Each level is asserted before the next line goes through
  // it.
  ASSERT_TRUE(group->RuleSetNamed("R1"));
  ASSERT_TRUE(group->RuleSetNamed("R1")->RuleSetNamed("Deep"));
  EXPECT_TRUE(group->RuleSetNamed("R1")->RuleSetNamed("Deep")->CheckNamed("Check D"));
  EXPECT_EQ(session->FindProfileByName("Other profile"), session->FindProfile("P2"));
}

TEST(SessionLoading, ReadsTheExampleSession) {
  const std::shared_ptr<MOXPLMSession> session = MOXSessionFixture::LoadSession(MOXSessionFixture::kExampleSession);
  ASSERT_TRUE(session);
  // Asserted before the first root is used below; the label read there belongs to the only root.
  ASSERT_EQ(session->TopLevelReferences().size(), 1u);
  MOXUnicodeString label;
  session->TopLevelReferences()[0]->GetLabel(label);
  EXPECT_EQ(label, "GBX-1000 Gearbox");
  EXPECT_EQ(session->Profiles().size(), 2u);
}

}  // namespace
