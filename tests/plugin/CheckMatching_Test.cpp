// Matching the checks of one element against the profile: the trace line written at each decision
// and the host calls made on the profile and the node.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>
#include "MOXICheckReport.h"
#include "MOXImplementation.h"
#include "MOXReportObject.h"
#include "ReportTreeFixture.h"

namespace {

using Lines = std::vector<std::string>;
using CheckMatching = PumpSessionTest;

// Picks the profile handed to the rebuild: the one the fixture returns for "PRF", or an empty
// handle, which the rebuild must treat as a profile that has no groups.
enum class ProfileKind { Pump, Null };

// One row of the table: a result content with the exact trace and host calls its rebuild must
// produce. Both lists are compared whole and in order, so an extra, missing or swapped line fails
// the case just as a wrong one does.
struct MatchCase {
  // Also becomes the suffix of the gtest test name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* mName;
  const char* mContent;
  ProfileKind mProfile;
  Lines mTrace;  // without the common prefix
  // Written as the recorder prints them, with the returned object after the arrow and "null" where
  // the lookup found nothing. An empty list is an expectation too: the rebuild must then make none
  // of the recorded calls.
  Lines mCalls;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const MatchCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

// The lines of a check that is found, recorded and attached, once the ruleset is known.
Lines Attached(const std::string& iTitle, const char* iFound, const char* iCount) {
  // iFound tells where the check came from: "Check found on vol " after a lookup in the ruleset,
  // "Check found on map" when the element already knew its key. iCount is the number of tuples the
  // host listed. The trailing spaces belong to the expected text. The std::string around "Instance
  // added " is needed because two character pointers cannot be added.
  return {"Processing check " + iTitle, iFound, "fetching check weight ", std::string("Instance added ") + iCount,
          "Instance found in tuple ", "adding check to object  "};
}

// Flattens the parts in the order given, so that a row can mix its own lines with the shared runs
// above and below.
Lines Join(std::initializer_list<Lines> iParts) {
  Lines all;
  // Copies each part, since the elements of an initializer_list are const and cannot be moved
  // from.
  for (const Lines& part : iParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The lines of the entry "Geometry/Solids". Its name splits into "Geometry", "", "Solids" and "".
// The first step gives the "new pg" line, each empty step gives one "no ruleset found", and
// "Solids" gives the three lines between them. It must stay defined before kMatchCases, which
// copies it while being initialized: within one source file such objects are initialized in order
// of definition.
const Lines kSolidsFound = {"ruleset/Pg definition found", "new pg found on result Geometry", "no ruleset found",
                            "processing ruleset Solids", "ruleset is under PG in result", "ruleset found in vol",
                            "no ruleset found"};

// The rows fix what an element remembers. A check is kept by its key: "k" under Solids and again
// under Annotations makes a single FindCheck, and the second time "Closed solid" is used although
// the title reads "Title block". A missing group is kept by name, while a group that was found is
// searched again for the next entry. The status picks the calls: "Pass" leads to AddPassedTuple
// and GetTuples with 3, "Fail" to AddFailedTuple and 2, and "pass" or no status to AddOtherTuple
// and 6.
const MatchCase kMatchCases[] = {
    {"ReservedMembersAreSkippedWithoutHostCalls",
     R"({"PMP":{"physicalid":"PMP","#ele":true,"TS":"2026-12-01","label":"Pump"}})",
     ProfileKind::Pump,
     {"Parsing instance result", "Skipping #ele,ts and physicalid", "Skipping #ele,ts and physicalid",
      "Skipping #ele,ts and physicalid", "Skipping #ele,ts and physicalid"},
     {}},
    {"ABooleanFnIsReadAsARulesetEntry",
     R"({"PMP":{"fn":true}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result fn",
      " fn not found on profile stream .. it will be created", "no ruleset found", "no ruleset parent"},
     {}},
    {"AGroupAndItsRulesetFoundAttachTheCheckWithItsTuple",
     R"({"PMP":{"Geometry/Solids":{"k1":{"Title":"Closed solid","Status":"Pass"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, Attached("Closed solid", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid",
      "AddPassedTuple(Closed solid)", "GetTuples(Closed solid, 3) -> 1", "AddCheck(PMP, Closed solid, tuple)"}},
    {"AMissingNestedRulesetLeavesTheChecksInTheOneBefore",
     R"({"PMP":{"Geometry/Solids/Missing":{"k1":{"Title":"Single body","Status":"Fail"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound,
           {"processing ruleset Missing", "its an embedded ruleset", "no ruleset found"},
           Attached("Single body", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindRuleSet(Solids, Missing) -> null",
      "FindCheck(Solids, Single body) -> Single body", "AddFailedTuple(Single body)",
      "GetTuples(Single body, 2) -> 1", "AddCheck(PMP, Single body, tuple)"}},
    {"ANestedRulesetIsFoundInTheOneBefore",
     R"({"PMP":{"Geometry/Sketches/Profiles":{"k1":{"Title":"Closed profile","Status":"Pass"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Geometry",
            "no ruleset found", "processing ruleset Sketches", "ruleset is under PG in result",
            "ruleset found in vol", "no ruleset found", "processing ruleset Profiles", "its an embedded ruleset",
            "ruleset found in vol", "no ruleset found"},
           Attached("Closed profile", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Sketches) -> Sketches", "FindRuleSet(Sketches, Profiles) -> Profiles",
      "FindCheck(Profiles, Closed profile) -> Closed profile", "AddPassedTuple(Closed profile)",
      "GetTuples(Closed profile, 3) -> 1", "AddCheck(PMP, Closed profile, tuple)"}},
    {"ARulesetMissingUnderTheGroupLeavesTheEntryWithoutParent",
     R"({"PMP":{"Geometry/Nope":{"k1":{"Title":"Closed solid","Status":"Pass"}}}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Geometry", "no ruleset found",
      "processing ruleset Nope", "ruleset is under PG in result", "ruleset not found in vol need to be created",
      "no ruleset found", "no ruleset parent"},
     {"FindRuleSet(Geometry, Nope) -> null"}},
    {"AGroupNameAloneNamesNoRuleset",
     R"({"PMP":{"Geometry":{"k1":{"Title":"Closed solid","Status":"Pass"}}}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Geometry", "no ruleset found",
      "no ruleset parent"},
     {}},
    {"AMissingGroupMetTwiceIsSearchedOnce",
     R"({"PMP":{"Nope/A":{"k1":{"Title":"Closed solid"}},"Nope/B":{}}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Nope",
      " Nope not found on profile stream .. it will be created", "no ruleset found", "processing ruleset A",
      "no ruleset found", "no ruleset parent", "ruleset/Pg definition found", "PG already fetched", "no ruleset found",
      "processing ruleset B", "no ruleset found", "no ruleset parent"},
     {}},
    {"AGroupFoundIsSearchedAgainForEachEntry",
     R"({"PMP":{"Geometry/Nope1":{},"Geometry/Nope2":{}}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Geometry", "no ruleset found",
      "processing ruleset Nope1", "ruleset is under PG in result", "ruleset not found in vol need to be created",
      "no ruleset found", "no ruleset parent", "ruleset/Pg definition found", "new pg found on result Geometry",
      "no ruleset found", "processing ruleset Nope2", "ruleset is under PG in result",
      "ruleset not found in vol need to be created", "no ruleset found", "no ruleset parent"},
     {"FindRuleSet(Geometry, Nope1) -> null", "FindRuleSet(Geometry, Nope2) -> null"}},
    {"TheSameCheckKeyTwiceTakesTheCheckFoundFirst",
     R"({"PMP":{"Geometry/Solids":{"k":{"Title":"Closed solid","Status":"Pass"}},)"
     R"("Drafting/Annotations":{"k":{"Title":"Title block","Status":"Fail"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, Attached("Closed solid", "Check found on vol ", "1"),
           {"ruleset/Pg definition found", "new pg found on result Drafting", "no ruleset found",
            "processing ruleset Annotations", "ruleset is under PG in result", "ruleset found in vol",
            "no ruleset found"},
           Attached("Title block", "Check found on map", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid",
      "AddPassedTuple(Closed solid)", "GetTuples(Closed solid, 3) -> 1", "AddCheck(PMP, Closed solid, tuple)",
      "FindRuleSet(Drafting, Annotations) -> Annotations", "AddFailedTuple(Closed solid)",
      "GetTuples(Closed solid, 2) -> 1", "AddCheck(PMP, Closed solid, tuple)"}},
    {"ALowerCasePassIsRecordedAsAnotherOutcome",
     R"({"PMP":{"Geometry/Solids":{"k1":{"Title":"Closed solid","Status":"pass"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, Attached("Closed solid", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid",
      "AddOtherTuple(Closed solid)", "GetTuples(Closed solid, 6) -> 1", "AddCheck(PMP, Closed solid, tuple)"}},
    {"AMissingStatusIsRecordedAsAnotherOutcome",
     R"({"PMP":{"Geometry/Solids":{"k1":{"Title":"Closed solid"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, Attached("Closed solid", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid",
      "AddOtherTuple(Closed solid)", "GetTuples(Closed solid, 6) -> 1", "AddCheck(PMP, Closed solid, tuple)"}},
    {"AnEmptyNodeLooksChecksUpButRecordsNothing",
     R"({"NOPE":{"Geometry/Solids":{"k1":{"Title":"Closed solid","Status":"Pass"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, {"Processing check Closed solid", "Check found on vol "}}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid"}},
    {"ACheckMissingFromTheRulesetIsPassedOver",
     R"({"PMP":{"Geometry/Solids":{"k1":{"Title":"Nope","Status":"Pass"},"k2":{"Title":"Single body","Status":"Pass"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result"}, kSolidsFound, {"Processing check Nope", "Check not found on vol"},
           Attached("Single body", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Nope) -> null",
      "FindCheck(Solids, Single body) -> Single body", "AddPassedTuple(Single body)",
      "GetTuples(Single body, 3) -> 1", "AddCheck(PMP, Single body, tuple)"}},
    {"AnEntryWhoseFirstStepIsEmptyIsPassedOver",
     R"({"PMP":{"/Geometry/Solids":{"k1":{"Title":"Closed solid"}},"":{}}})",
     ProfileKind::Pump,
     {"Parsing instance result", "ruleset/Pg definition found", "ruleset/Pg definition found"},
     {}},
    {"ANullProfileIsAProfileWithoutGroups",
     R"({"PMP":{"Geometry/Solids":{"k1":{"Title":"Closed solid","Status":"Pass"}},"Geometry/Sketches":{}}})",
     ProfileKind::Null,
     {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Geometry",
      " Geometry not found on profile stream .. it will be created", "no ruleset found", "processing ruleset Solids",
      "no ruleset found", "no ruleset parent", "ruleset/Pg definition found", "PG already fetched", "no ruleset found",
      "processing ruleset Sketches", "no ruleset found", "no ruleset parent"},
     {}},
    {"WhatOneElementRemembersIsForgottenByTheNext",
     R"({"PMP":{"Nope/A":{},"Geometry/Solids":{"k":{"Title":"Closed solid","Status":"Pass"}}},)"
     R"("PMP/HSG.1":{"Nope/A":{},"Geometry/Solids":{"k":{"Title":"Single body","Status":"Fail"}}}})",
     ProfileKind::Pump,
     Join({{"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Nope",
            " Nope not found on profile stream .. it will be created", "no ruleset found", "processing ruleset A",
            "no ruleset found", "no ruleset parent"},
           kSolidsFound, Attached("Closed solid", "Check found on vol ", "1"),
           {"Parsing instance result", "ruleset/Pg definition found", "new pg found on result Nope",
            " Nope not found on profile stream .. it will be created", "no ruleset found", "processing ruleset A",
            "no ruleset found", "no ruleset parent"},
           kSolidsFound, Attached("Single body", "Check found on vol ", "1")}),
     {"FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Closed solid) -> Closed solid",
      "AddPassedTuple(Closed solid)", "GetTuples(Closed solid, 3) -> 1", "AddCheck(PMP, Closed solid, tuple)",
      "FindRuleSet(Geometry, Solids) -> Solids", "FindCheck(Solids, Single body) -> Single body",
      "AddFailedTuple(Single body)", "GetTuples(Single body, 2) -> 1", "AddCheck(HSG.1, Single body, tuple)"}},
};

// Adds the table row as a parameter to the plain fixture. TestWithParam would not do here, as it
// brings its own gtest base class beside the one the fixture already has.
class CheckMatchingCases : public PumpSessionTest, public ::testing::WithParamInterface<MatchCase> {};

// Runs one row. The trace shows which branch was taken and the calls show what reached the host,
// so a change that keeps the outcome but adds a lookup still fails. For "Geometry/Solids/Missing",
// for instance, the trace ends the nested search with "no ruleset found" and the calls show the
// check then being looked up in Solids.
TEST_P(CheckMatchingCases, TraceEachDecisionAndCallTheHostAccordingly) {
  const MatchCase& c = GetParam();
  MOXIKweHierarchyObject_var root;
  // The empty handle is spelled out with its type because both branches of the conditional must
  // yield the same one.
  const MOXIQualityProfile_var profile = c.mProfile == ProfileKind::Pump ? Profile("PRF") : MOXIQualityProfile_var();
  // MOX_S_FALSE is the expected result for each row, including those where no group, ruleset or
  // check is found: a failed match is not a failed rebuild. The ASSERT keeps a rebuild that did
  // fail from also reporting two misleading list differences.
  ASSERT_MOXRC(Rebuild(c.mContent, profile, root), MOX_S_FALSE);
  EXPECT_EQ(MatchLines(), c.mTrace);
  EXPECT_EQ(ProfileCalls(), c.mCalls);
}

// The lambda names each test after its row instead of its index, so inserting a row does not
// rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, CheckMatchingCases, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// One check object is shared by both elements, so this guards against a node receiving the tuple
// recorded for the other one.
TEST_F(CheckMatching, CountsTheListedTuplesAndChoosesTheOneOfTheNode) {
  // HSG.1 and PMP both fail "Closed solid": the host lists the failed tuples of the object judged
  // last, so each element sees its own one.
  MOXIKweHierarchyObject_var root;
  // The keys "a" and "b" differ, but both titles lead to the same check of the Solids ruleset.
  // Both elements are judged within a single rebuild.
  ASSERT_MOXRC(Rebuild(R"({"PMP":{"Geometry/Solids":{"a":{"Title":"Closed solid","Status":"Fail"}}},)"
                       R"("PMP/HSG.1":{"Geometry/Solids":{"b":{"Title":"Closed solid","Status":"Fail"}}}})",
                       root),
               MOX_S_FALSE);
  const Lines lines = MatchLines();
  // With no trace at all the two counts below would both fail, so the test stops here with the
  // plainer message.
  ASSERT_FALSE(lines.empty());
  // One line per element. Had the host listed the tuples of both elements at the second one, that
  // line would read "Instance added 2" and the count would drop to 1.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Instance added 1"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Instance found in tuple "), 2);
  // Braces hold the checks of a node and brackets its children. The 2 after each title is the
  // number that GetTuples is called with for a failed check; a node without a tuple would show
  // "none" there.
  EXPECT_EQ(Render(root), "PMP{Closed solid:2}[HSG.1{Closed solid:2}]");
  // Each node holds the tuple of its own instance.
  MOXICheck_var check;
  MOXIReportObject_var tuple;
  // Positions count from 1 here: HSG.1 is the only child of the root, and its only check is asked
  // for with 1.
  root->GetChildren()[1]->GetCheckAt(1, check, tuple);
  // The tuple may legally be null, as a later test shows, so it has to be checked before it is
  // dereferenced.
  ASSERT_TRUE(!!tuple);
  // The rendered tree cannot tell the two tuples apart, since both show 2. Only the object inside
  // reveals whose tuple the node got.
  EXPECT_TRUE(equal_to(tuple->GetObjectAt(1), Object("HSG.1")));
}

// A profile of the host whose one check keeps no tuple and reports a broken one and one of another
// object: what a node then receives when its own tuple is not among those listed.
class ForgetfulCheck final : public MOXImplementation<MOXICheck, MOXICheckReport> {
 public:
  explicit ForgetfulCheck(MOXIReportObject_var iOtherTuple) : mOtherTuple(std::move(iOtherTuple)) {}
  MOXUnicodeString GetName() override { return "Closed solid"; }
  // Ignores which tuples are asked for. The null entry comes first, so the search for the node's
  // own tuple has to step over it before it meets the one of another object, and must accept
  // neither.
  MOXResult GetTuples(int, MOXListVal<MOXIReportObject_var>& oTuples) override {
    oTuples.Append(MOXIReportObject_var());
    oTuples.Append(mOtherTuple);
    return MOX_S_OK;
  }
  // This method and the two after it report success without storing anything. The caller therefore
  // has no error to react to and learns that its tuple is absent only from the list GetTuples
  // returns.
  MOXResult AddFailedTuple(const MOXListVal<MOXICkeObject_var>&, const MOXUnicodeString&) override { return MOX_S_OK; }
  MOXResult AddPassedTuple(const MOXListVal<MOXICkeObject_var>&, const MOXUnicodeString&) override { return MOX_S_OK; }
  MOXResult AddOtherTuple(const MOXListVal<MOXICkeObject_var>&, const MOXUnicodeString&) override { return MOX_S_OK; }

 private:
  MOXIReportObject_var mOtherTuple;
};

// Answers each lookup with success, whatever name is asked for, so that the tuples are the only
// thing in this profile that can go wrong.
class OneRuleSet final : public MOXImplementation<MOXIRuleSet> {
 public:
  explicit OneRuleSet(MOXBaseUnknown_var iCheck) : mCheck(std::move(iCheck)) {}
  // OneGroup itself supplies no name, only this ruleset, so this is the name by which the entry's
  // first step, "Geometry", finds its group.
  MOXUnicodeString GetName() override { return "Geometry"; }
  MOXBaseUnknown_var FindCheck(const MOXUnicodeString&, int) override { return mCheck; }
  // Returns the ruleset itself, so "Solids" is found under "Geometry" without a second object. The
  // handle is built by its constructor; Adopt is used in this test code only for objects just
  // created with new.
  MOXVar<MOXIRuleSet> FindRuleSet(const MOXUnicodeString&, int) override { return MOXVar<MOXIRuleSet>(this); }

 private:
  MOXBaseUnknown_var mCheck;
};

class OneGroup final : public MOXImplementation<MOXIQualityProcessingGroup> {
 public:
  explicit OneGroup(MOXIRuleSet_var iRuleSet) : mRuleSet(std::move(iRuleSet)) {}
  MOXIRuleSet_var GetRuleSet() override { return mRuleSet; }

 private:
  MOXIRuleSet_var mRuleSet;
};

class OneGroupProfile final : public MOXImplementation<MOXIQualityProfile> {
 public:
  explicit OneGroupProfile(MOXIQualityProcessingGroup_var iGroup) : mGroup(std::move(iGroup)) {}
  // Builds a new list on each call, so a caller that changes its list does not affect the next
  // one.
  MOXListVal<MOXIQualityProcessingGroup_var> GetProcessingGroups() override {
    MOXListVal<MOXIQualityProcessingGroup_var> groups;
    groups.Append(mGroup);
    return groups;
  }
  MOXUnicodeString GetName() override { return "Forgetful"; }

 private:
  MOXIQualityProcessingGroup_var mGroup;
};

// Checks that a recorded outcome is not lost when its tuple cannot be found: the check is still
// attached, with a null tuple. The profile is built from the inside out, each object being handed
// to the one that returns it: check, ruleset, group, profile.
TEST_F(CheckMatching, AttachesTheCheckWithoutTupleWhenNoneListedIsTheNodes) {
  MOXListValMOXICkeObject_var others;
  // STD is not the element judged below, which is PMP, so the listed tuple must be refused because
  // of its object.
  others.Append(MOXICkeObject_var(Object("STD")));
  const auto check = MOXVar<ForgetfulCheck>::Adopt(new ForgetfulCheck(MOXReportObject::Make(others, 3)));
  const auto ruleSet = MOXIRuleSet_var::Adopt(new OneRuleSet(MOXBaseUnknown_var(check.get()->AsBase())));
  const auto group = MOXIQualityProcessingGroup_var::Adopt(new OneGroup(ruleSet));
  const auto profile = MOXIQualityProfile_var::Adopt(new OneGroupProfile(group));

  MOXIKweHierarchyObject_var root;
  ASSERT_MOXRC(Rebuild(R"({"PMP":{"Geometry/Solids":{"k":{"Title":"Closed solid","Status":"Pass"}}}})", profile, root),
               MOX_S_FALSE);
  // "Instance added 2" counts the listed entries as they come, the null one included. "tuples are
  // invalid " stands where "Instance found in tuple " would be, and the attaching line still
  // follows.
  EXPECT_EQ(MatchLines(), Join({{"Parsing instance result"}, kSolidsFound,
                                {"Processing check Closed solid", "Check found on vol ", "fetching check weight ",
                                 "Instance added 2", "tuples are invalid ", "adding check to object  "}}));
  // Only AddCheck is compared: the profile classes above record no calls, while the node still
  // does.
  EXPECT_EQ(Calls({"AddCheck"}), (Lines{"AddCheck(PMP, Closed solid, null)"}));
  EXPECT_EQ(Render(root), "PMP{Closed solid:none}");
}

// The steps of an entry name, seen through the lines they produce, follow a regex iterator over
// "([^/]*)": with no profile the first step is the group, and each further step writes one line.
Lines LinesForEntry(const std::string& iEntry) {
  // Static so that the expression is compiled once, on the first call, and not for each entry
  // name.
  static const std::regex kStep("([^/]*)", std::regex::ECMAScript);
  Lines steps;
  // The expression can match nothing, so the iterator yields an empty step after each non-empty
  // field: "G/R" gives "G", "", "R", "". For the same reason even an empty name yields one step,
  // which is what makes steps.front() below valid.
  for (std::sregex_iterator it(iEntry.begin(), iEntry.end(), kStep), end; it != end; ++it) steps.push_back(it->str(1));
  Lines lines = {"Parsing instance result", "ruleset/Pg definition found"};
  // An empty first step ends the entry at once, without the closing "no ruleset parent": "/G"
  // gives just the two lines above.
  if (steps.front().empty()) return lines;
  lines.push_back("new pg found on result " + steps.front());
  // Holds only because the caller passes a null profile, where no group can be found. The leading
  // space is part of the text.
  lines.push_back(" " + steps.front() + " not found on profile stream .. it will be created");
  // Starts at 1 because step 0 was the group. "G/R" adds "no ruleset found", "processing ruleset
  // R" and "no ruleset found", which with the two opening lines, the two for the group and the
  // closing one makes eight.
  for (std::size_t i = 1; i < steps.size(); ++i)
    lines.push_back(steps[i].empty() ? "no ruleset found" : "processing ruleset " + steps[i]);
  lines.push_back("no ruleset parent");
  return lines;
}

// Repeats the comparison of the splitter's own tests through the whole rebuild, so it also notices
// if the matching stops using the steps as they are yielded. MatchLines must give the lines of the
// latest rebuild alone for the comparison in each round to hold.
TEST_F(CheckMatching, ReadsTheStepsOfAnEntryNameAsTheRegexIteratorYieldsThem) {
  const char* const entries[] = {"",   "G",    "G/R",  "/G",     "G/",      "/",    "//",  "G//R",
                                 "G/R1/R2", "G/R/", "///G", "a b/c d", "G/R1//R2/", "\xC3\xA9/\xE2\x82\xAC"};
  // Takes each name as a std::string because it is joined to string literals below.
  for (const std::string entry : entries) {
    MOXIKweHierarchyObject_var root;
    // The name is pasted into the JSON text unescaped, so the list above must not contain quotes,
    // backslashes or control characters. The entry's object is empty, so no check adds lines of
    // its own.
    ASSERT_MOXRC(Rebuild(R"({"NOPE":{")" + entry + R"(":{}}})", MOXIQualityProfile_var(), root), MOX_S_FALSE);
    EXPECT_EQ(MatchLines(), LinesForEntry(entry)) << "entry \"" << entry << "\"";
  }
}

}  // namespace

namespace {

// Ensures that remembering checks by key works the same for a long list as for the single key in
// the table above.
TEST_F(CheckMatching, AnElementWithManyCheckKeysTakesTheCheckFoundFirstForEach) {
  // Enough keys that the element's remembered checks outgrow a short list.
  constexpr int kKeys = 70;
  std::string solids;
  std::string annotations;
  for (int i = 0; i < kKeys; ++i) {
    // Gives "k0": to "k69": with their quotes and colon. Both rulesets get the same keys, so each
    // key under Annotations is one the element has already met under Solids.
    const std::string key = "\"k" + std::to_string(i) + "\":";
    // The comma goes before each member but the first, as the content must remain valid JSON for
    // the rebuild to succeed.
    solids += (i ? "," : "") + key + R"({"Title":"Closed solid","Status":"Pass"})";
    annotations += (i ? "," : "") + key + R"({"Title":"Title block","Status":"Fail"})";
  }
  MOXIKweHierarchyObject_var root;
  // Solids has to come first: the check found for a key there is the one its second occurrence
  // takes.
  ASSERT_MOXRC(Rebuild(R"({"PMP":{"Geometry/Solids":{)" + solids + R"(},"Drafting/Annotations":{)" + annotations + "}}}",
                       root),
               MOX_S_FALSE);
  const Lines finds = Calls({"FindCheck"});
  // 70 lookups for 140 checks, and none in Annotations. The parentheses matter: they make a list
  // of kKeys equal lines, where braces would try to list the elements themselves.
  EXPECT_EQ(finds, Lines(kKeys, "FindCheck(Solids, Closed solid) -> Closed solid")) << "each key looked up once";
  // Both occurrences of a key attach a check, hence 140 lines, and those from Annotations also
  // name "Closed solid" in spite of their title.
  EXPECT_EQ(Calls({"AddCheck"}), Lines(2 * kKeys, "AddCheck(PMP, Closed solid, tuple)"));
}

}  // namespace

namespace {

// Does for missing groups what the test before does for checks, and adds a second element with the
// same entries to show that the long list is dropped between elements.
TEST_F(CheckMatching, AnElementWithManyMissingGroupsSearchesEachOnce) {
  // Enough missing names that the element's list of them outgrows a short list; each named again.
  constexpr int kGroups = 70;
  std::string entries;
  // The ruleset is the outer loop, so all 70 names come once with A before the first one returns
  // with B. The repeated names are thus looked for in a list that is already at its full length.
  for (const char* ruleSet : {"A", "B"})
    for (int i = 0; i < kGroups; ++i) entries += std::string(entries.empty() ? "" : ",") + "\"Nope" + std::to_string(i) + "/" + ruleSet + "\":{}";
  MOXIKweHierarchyObject_var root;
  ASSERT_MOXRC(Rebuild("{\"PMP\":{" + entries + "},\"PMP/HSG.1\":{" + entries + "}}", root), MOX_S_FALSE);
  // The lines expected of one element: this one, then 70 times 7 for the first pass and 70 times 6
  // for the second, 911 in all. The test expects the same sequence twice.
  Lines element{"Parsing instance result"};
  for (int i = 0; i < kGroups; ++i) {
    const std::string name = "Nope" + std::to_string(i);
    element.insert(element.end(), {"ruleset/Pg definition found", "new pg found on result " + name,
                                   " " + name + " not found on profile stream .. it will be created", "no ruleset found",
                                   "processing ruleset A", "no ruleset found", "no ruleset parent"});
  }
  // On the second pass "PG already fetched" replaces both the "new pg" line and the "not found"
  // line, which is how the trace shows that the profile was not searched again.
  for (int i = 0; i < kGroups; ++i)
    element.insert(element.end(), {"ruleset/Pg definition found", "PG already fetched", "no ruleset found",
                                   "processing ruleset B", "no ruleset found", "no ruleset parent"});
  // The second element remembers nothing of the first.
  EXPECT_EQ(MatchLines(), Join({element, element}));
}

}  // namespace
