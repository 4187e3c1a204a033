// The report tree rebuilt from a result's content: which nodes the host is asked to make, and where
// they hang.
#include <string>
#include <vector>
#include "MOXDictionary.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "ReportTreeFixture.h"

namespace {

using ReportTree = PumpSessionTest;
using Lines = std::vector<std::string>;

TEST_F(ReportTree, HangsEveryCheckOfThePumpResultOnTheNodeOfItsElement) {
  MOXIKweHierarchyObject_var root;
  // MOX_S_FALSE is what a rebuild answers when it runs through, with or without nodes; MOX_S_OK is
  // not expected anywhere in these tests.
  ASSERT_MOXRC(Rebuild(PumpContent(), root), MOX_S_FALSE);
  // The numbers are the statuses of the tuples hung with each check. SHA.1 shows just its two
  // bearings although the session also has a shaft, SFT.1, below it: nodes come from the content,
  // not from the product structure.
  EXPECT_EQ(Render(root),
            "PMP{Closed solid:3,Single body:2}[HSG.1{Closed solid:2,Title block:3} "
            "SHA.1{Closed profile:3}[BRG.1{Single body:6} BRG.2{Single body:3}]]");
  // The order is part of the check: a parent is made before its children and each child is added
  // right after it is made. The root is registered instead of added.
  EXPECT_EQ(TreeCalls(), (Lines{"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)",
                                "CreateChildHierarchyObject(HSG.1)", "AddChild(PMP, HSG.1)",
                                "CreateChildHierarchyObject(SHA.1)", "AddChild(PMP, SHA.1)",
                                "CreateChildHierarchyObject(BRG.1)", "AddChild(SHA.1, BRG.1)",
                                "CreateChildHierarchyObject(BRG.2)", "AddChild(SHA.1, BRG.2)"}));
}

struct TreeShapeCase {
  const char* mName;
  const char* mContent;
  // The complete list in order, so a superfluous node or a second registration fails the case too.
  Lines mCalls;
  // Here "-" is a node without an instance, while "null" means that no root was made at all.
  const char* mTree;
};

void PrintTo(const TreeShapeCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

// In these rows a node made in the same key as a new top-level node comes from
// CreateHierarchyObject; other nodes come from CreateChildHierarchyObject. With "PMP/SHA.1" and
// then "PMP/SHA.1/BRG.1", the first key makes PMP and SHA.1 the first way; the second finds both
// placed and makes BRG.1 as a child. Only the first node is registered as root.
const TreeShapeCase kTreeShapeCases[] = {
    {"APathBelowAPlacedOneFollowsTheNodeMapThenMakesAChild",
     R"({"PMP/SHA.1":{},"PMP/SHA.1/BRG.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(SHA.1)",
      "AddChild(PMP, SHA.1)", "CreateChildHierarchyObject(BRG.1)", "AddChild(SHA.1, BRG.1)"},
     "PMP[SHA.1[BRG.1]]"},
    {"EmptyIdsOfAKeyAreSkipped",
     R"({"/PMP//SHA.1/":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(SHA.1)",
      "AddChild(PMP, SHA.1)"},
     "PMP[SHA.1]"},
    {"APlainKeyWalksTheSameIds",
     R"({"PMP/SHA.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(SHA.1)",
      "AddChild(PMP, SHA.1)"},
     "PMP[SHA.1]"},
    {"ASecondTopLevelObjectHangsBelowTheCurrentNodeAndIsNotRegistered",
     R"({"PMP/HSG.1":{},"STD":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)", "CreateHierarchyObject(STD)", "AddChild(HSG.1, STD)"},
     "PMP[HSG.1[STD]]"},
    {"AKeyThatStartsBelowTopLevelContinuesUnderTheLastNode",
     R"({"PMP/SHA.1":{},"BRG.2":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(SHA.1)",
      "AddChild(PMP, SHA.1)", "CreateChildHierarchyObject(BRG.2)", "AddChild(SHA.1, BRG.2)"},
     "PMP[SHA.1[BRG.2]]"},
    {"AnIdMissingUnderTheCurrentNodeIsSoughtUnderTheElementsTopLevelObject",
     R"({"PMP/HSG.1/SHA.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)", "CreateHierarchyObject(SHA.1)", "AddChild(HSG.1, SHA.1)"},
     "PMP[HSG.1[SHA.1]]"},
    {"AnIdFoundNowhereStopsThatPath",
     R"({"PMP/NOPE/HSG.1":{},"PMP/HSG.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateChildHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)"},
     "PMP[HSG.1]"},
    {"AFirstIdFoundNowhereBeforeAnyNodeMakesNothing", R"({"NOPE/PMP":{}})", {}, "null"},
    {"AnUnknownIdWithoutTopLevelObjectGetsANodeWithoutInstance",
     R"({"PMP":{},"NOPE":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateChildHierarchyObject(null)",
      "AddChild(PMP, null)"},
     "PMP[-]"},
    {"PlacedIdsAreFollowedInAnyOrder",
     R"({"PMP/SHA.1":{},"PMP/HSG.1":{},"PMP/SHA.1/BRG.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(SHA.1)",
      "AddChild(PMP, SHA.1)", "CreateChildHierarchyObject(HSG.1)", "AddChild(PMP, HSG.1)",
      "CreateChildHierarchyObject(BRG.1)", "AddChild(SHA.1, BRG.1)"},
     "PMP[SHA.1[BRG.1] HSG.1]"},
    {"AnIdMadeAgainReplacesItsNodeForLaterPaths",
     R"({"PMP":{},"STD/PMP":{},"PMP/HSG.1":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateHierarchyObject(STD)",
      "AddChild(PMP, STD)", "CreateHierarchyObject(PMP)", "AddChild(STD, PMP)", "CreateChildHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)"},
     "PMP[STD[PMP[HSG.1]]]"},
    {"StoredEscapedQuotesAreReadLikeThePlainText",
     R"({\"PMP\":{},\"PMP/HSG.1\":{}})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateChildHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)"},
     "PMP[HSG.1]"},
    {"AMemberThatIsNotAnObjectStillPlacesItsPath",
     R"({"PMP":"text","PMP/HSG.1":7})",
     {"CreateHierarchyObject(PMP)", "RegisterRootHierarchyObject(PMP)", "CreateChildHierarchyObject(HSG.1)",
      "AddChild(PMP, HSG.1)"},
     "PMP[HSG.1]"},
};

class ReportTreeShapes : public PumpSessionTest, public ::testing::WithParamInterface<TreeShapeCase> {};

// The current node carries over from one key to the next. After "PMP/HSG.1" it is HSG.1, so a
// following "STD" hangs there and gives PMP[HSG.1[STD]]. A placed id leads to its latest node:
// after "PMP" and "STD/PMP", the key "PMP/HSG.1" continues at the PMP below STD, not at the root.
TEST_P(ReportTreeShapes, MakeTheNodesTheKeysName) {
  const TreeShapeCase& c = GetParam();
  MOXIKweHierarchyObject_var root;
  // An unknown id does not fail the rebuild. In "PMP/NOPE/HSG.1" it drops the rest of that key,
  // PMP stays, and the next key is still handled.
  ASSERT_MOXRC(Rebuild(c.mContent, root), MOX_S_FALSE);
  EXPECT_EQ(TreeCalls(), c.mCalls);
  EXPECT_EQ(Render(root), c.mTree);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportTreeShapes, ::testing::ValuesIn(kTreeShapeCases),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST_F(ReportTree, LooksAnIdUpAtTopLevelThenUnderTheCurrentNodeThenUnderTheElementsObject) {
  MOXIKweHierarchyObject_var root;
  ASSERT_MOXRC(Rebuild(R"({"PMP/HSG.1/SHA.1":{}})", root), MOX_S_FALSE);
  // Each id is sought until the first hit. PMP is found at top level with one call, HSG.1 needs a
  // second under PMP, and SHA.1 a third, because the housing has no such instance and the key's
  // top-level object does. Where an id is found does not decide where it hangs: SHA.1 still goes
  // below HSG.1.
  EXPECT_EQ(Calls({"FindInstance"}),
            (Lines{"FindInstance(PMP, null) -> PMP", "FindInstance(HSG.1, null) -> null",
                   "FindInstance(HSG.1, PMP) -> HSG.1", "FindInstance(SHA.1, null) -> null",
                   "FindInstance(SHA.1, HSG.1) -> null", "FindInstance(SHA.1, PMP) -> SHA.1"}));
}

TEST_F(ReportTree, KeepsARootHandleThatCameInSet) {
  MOXIKweManageInstance_HierarchyObject_var manager;
  MOXInstantiateComponent("MOXKweManageInstance_HierarchyObject", manager);
  ASSERT_TRUE(!!manager);
  MOXIKweHierarchyObject_var given;
  // The node is made through the host's manager directly, to have a real root that the rebuild did
  // not make. Rebuild clears the recorder first, so this call is missing from the list expected
  // below.
  manager->CreateHierarchyObject(Object("STD"), given);
  ASSERT_TRUE(!!given);
  // A second handle to the same node: root goes into the rebuild, and given stays behind for the
  // comparison.
  MOXIKweHierarchyObject_var root = given;

  ASSERT_MOXRC(Rebuild(R"({"PMP/HSG.1":{}})", root), MOX_S_FALSE);
  EXPECT_TRUE(equal_to(root, given));
  // PMP is still made as a top-level node, so HSG.1 follows it as a node made after the first new one.
  EXPECT_EQ(TreeCalls(),
            (Lines{"CreateHierarchyObject(PMP)", "CreateHierarchyObject(HSG.1)", "AddChild(PMP, HSG.1)"}));
  // The new PMP branch is neither registered as root nor added below the given node, so STD still
  // renders without children.
  EXPECT_EQ(Render(root), "STD");
}

struct RebuildOutcomeCase {
  const char* mName;
  const char* mContent;  // null: a null result handle
  const char* mFaultyComponent;
  // NoObjectButSuccess reports success yet hands out nothing, so the service has to test the
  // handle as well as the return code.
  MOXCreationFault mFault;
  MOXResult mResult;
};

void PrintTo(const RebuildOutcomeCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

constexpr const char* kUtilities = "MOXKweQualityRulesUtilities";
constexpr const char* kManager = "MOXKweManageInstance_HierarchyObject";

// Both host components are needed even when there is nothing to build: empty content alone gives
// MOX_S_FALSE, but with either component missing it gives MOX_E_FAIL. Backslashes are removed
// before parsing, so the text "say \"hi\"" ends at its second quote and the content no longer
// parses. The row that lacks its closing brace makes no PMP node, although that key comes before
// the error.
const RebuildOutcomeCase kRebuildOutcomeCases[] = {
    {"NoContentSucceedsWithoutNodes", "", nullptr, MOXCreationFault::None, MOX_S_FALSE},
    {"AnEmptyObjectSucceedsWithoutNodes", "{}", nullptr, MOXCreationFault::None, MOX_S_FALSE},
    {"MalformedContentFails", R"({"PMP":{})", nullptr, MOXCreationFault::None, MOX_E_FAIL},
    {"ContentThatIsNotAnObjectFails", R"(["PMP"])", nullptr, MOXCreationFault::None, MOX_E_FAIL},
    {"AnEscapedQuoteInsideATextFails", R"({"PMP":{"label":"say \"hi\""}})", nullptr, MOXCreationFault::None,
     MOX_E_FAIL},
    {"ANullResultFails", nullptr, nullptr, MOXCreationFault::None, MOX_E_FAIL},
    {"MissingUtilitiesFail", R"({"PMP":{}})", kUtilities, MOXCreationFault::NoObject, MOX_E_FAIL},
    {"MissingUtilitiesFailEvenWithoutContent", "", kUtilities, MOXCreationFault::NoObject, MOX_E_FAIL},
    {"UtilitiesCreatedAsNothingFail", R"({"PMP":{}})", kUtilities, MOXCreationFault::NoObjectButSuccess,
     MOX_E_FAIL},
    {"AMissingManagerFails", R"({"PMP":{}})", kManager, MOXCreationFault::NoObject, MOX_E_FAIL},
    {"AMissingManagerFailsEvenWithoutContent", "", kManager, MOXCreationFault::NoObject, MOX_E_FAIL},
    {"AManagerCreatedAsNothingFails", R"({"PMP":{}})", kManager, MOXCreationFault::NoObjectButSuccess, MOX_E_FAIL},
};

class ReportTreeOutcomes : public PumpSessionTest, public ::testing::WithParamInterface<RebuildOutcomeCase> {};

TEST_P(ReportTreeOutcomes, MakeNoNodeAndLeaveTheRootAlone) {
  const RebuildOutcomeCase& c = GetParam();
  // Empty content and no result are different cases: "" makes a result that holds no content and
  // succeeds, while a null pointer passes a null handle and fails.
  MOXIDesignQualityResult_var result = c.mContent ? ResultWith(c.mContent) : MOXIDesignQualityResult_var();
  if (c.mFaultyComponent) MOXHostFaults::SetCreationFault(c.mFaultyComponent, c.mFault);
  // Rebuild always makes a result from its text and cannot pass a null one, so this test calls the
  // service itself and has to clear the recorder first.
  MOXKweCallRecorder::Clear();
  MOXIKweHierarchyObject_var root;
  EXPECT_MOXRC(mServices->BuildHierarchyFromDesignQualityResult(result, Profile("PRF"), root), c.mResult);
  EXPECT_TRUE(!root);
  EXPECT_EQ(TreeCalls(), Lines{});
}

// GoogleTest builds the test names from mName, so each must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReportTreeOutcomes, ::testing::ValuesIn(kRebuildOutcomeCases),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
