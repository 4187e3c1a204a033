/*
 * Builds small trees of hierarchy nodes through a manager component and checks how nodes link,
 * carry checks, show up in the call record and go away. Nodes come from Node() without children
 * and are joined with AddChild; checks come from the first processing group of profile P1 through
 * Check(). Positions in child lists, tuple lists and a node's checks count from 1. The call
 * recorder keeps its lines in call order, so helper calls count too wherever a test compares the
 * whole record.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "MOXDictionary.h"
#include "MOXICheckReport.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXKweCallRecorder.h"
#include "MOXSessionComponentFixture.h"
#include "MOXTestSupport.h"

namespace {

class KnowledgeQualityHierarchy : public MOXSessionComponentFixture<MOXIKweManageInstance_HierarchyObject_var> {
 protected:
  KnowledgeQualityHierarchy() : MOXSessionComponentFixture("MOXKweManageInstance_HierarchyObject") {}
  // A null id becomes a null instance handle and is still passed on, so the manager decides what
  // to do with it. The creation result is dropped; a test that depends on the node has to assert
  // the handle itself.
  MOXIKweHierarchyObject_var Node(const char* iPhysicalId, bool iChild = false) {
    MOXIKweHierarchyObject_var node;
    const MOXIInstance_var instance = iPhysicalId ? Object(iPhysicalId) : MOXIInstance_var();
    if (iChild)
      mManager->CreateChildHierarchyObject(instance, node);
    else
      mManager->CreateHierarchyObject(instance, node);
    return node;
  }
  // The ruleset must sit directly in the first group, because FindCheck is called on the result
  // without a test. Both lookups leave lines in the call record.
  MOXICheck_var Check(const char* iRuleSet, const char* iName) {
    MOXListValMOXIQualityProcessingGroup_var groups = Profile("P1")->GetProcessingGroups();
    return MOXICheck_var(groups[1]->GetRuleSet()->FindRuleSet(iRuleSet, 0)->FindCheck(iName, 0));
  }
  // The component under test.
  MOXIKweManageInstance_HierarchyObject_var& mManager = mComponent;
};

// The instance ids of a node's children, in order.
std::vector<std::string> ChildIds(const MOXIKweHierarchyObject_var& iNode) {
  std::vector<std::string> ids;
  for (const MOXIKweHierarchyObject_var& child : iNode->GetChildren())
    ids.push_back(MOXKweCallRecorder::NameOf(child->GetInstance().get()));
  return ids;
}

TEST_F(KnowledgeQualityHierarchy, MakesUnattachedNodesForTheirInstances) {
  // Both creation calls must give the same unattached node; in these tests they differ only in the
  // line they record.
  for (bool child : {false, true}) {
    const MOXIKweHierarchyObject_var node = Node("I1", child);
    ASSERT_TRUE(node);
    EXPECT_TRUE(equal_to(node->GetInstance(), Object("I1")));
    EXPECT_TRUE(node->GetChildren().Size() == 0);
    EXPECT_EQ(node->GetCheckCount(), 0);
  }
  // The node handle is set while the instance inside it is null, so a caller has to test the two
  // separately.
  const MOXIKweHierarchyObject_var empty = Node(nullptr);
  ASSERT_TRUE(empty) << "a node may stand for no instance";
  EXPECT_FALSE(empty->GetInstance());
}

TEST_F(KnowledgeQualityHierarchy, KeepsChildrenInOrderSoATreeCanBeWalked) {
  const MOXIKweHierarchyObject_var top = Node("T");
  const MOXIKweHierarchyObject_var sub = Node("I1");
  EXPECT_MOXRC(top->AddChild(sub), MOX_S_OK);
  EXPECT_MOXRC(top->AddChild(Node("I4")), MOX_S_OK);
  // The child goes under sub after sub was hung under top, and is then read back through top: a
  // parent holds the node itself, not a copy taken at AddChild.
  EXPECT_MOXRC(sub->AddChild(Node("I2", true)), MOX_S_OK);
  EXPECT_EQ(ChildIds(top), (std::vector<std::string>{"I1", "I4"}));
  EXPECT_EQ(ChildIds(top->GetChildren()[1]), (std::vector<std::string>{"I2"}));
}

TEST_F(KnowledgeQualityHierarchy, RefusesANullChildAndAnyNodeThatWouldMakeACycle) {
  const MOXIKweHierarchyObject_var top = Node("T");
  const MOXIKweHierarchyObject_var sub = Node("I1");
  const MOXIKweHierarchyObject_var part = Node("I2");
  ASSERT_MOXRC(top->AddChild(sub), MOX_S_OK);
  ASSERT_MOXRC(sub->AddChild(part), MOX_S_OK);
  // The refusals go from null, to a node under itself, to longer loops: T already leads to I1 and
  // I1 to I2, so putting T or I1 under I2 would close a circle.
  EXPECT_MOXRC(top->AddChild(MOXIKweHierarchyObject_var()), MOX_E_FAIL);
  EXPECT_MOXRC(top->AddChild(top), MOX_E_FAIL);
  EXPECT_MOXRC(part->AddChild(top), MOX_E_FAIL);
  EXPECT_MOXRC(part->AddChild(sub), MOX_E_FAIL);
  // A refused call must leave both ends as they were: T still has one child and I2 none.
  EXPECT_EQ(ChildIds(top), std::vector<std::string>{"I1"});
  EXPECT_EQ(part->GetChildren().Size(), 0);
  // I2 now hangs under I1 and under T. Every link still leads downwards, so the cycle test has to
  // look for a way back to the parent, not for a node that already has one.
  EXPECT_MOXRC(top->AddChild(part), MOX_S_OK) << "a node may hang under two parents";
}

// A tree as deep as a structure: letting go of its root must not take one stack frame per level,
// and a node that is still held elsewhere keeps what lies below it.
TEST_F(KnowledgeQualityHierarchy, FreesATreeFarDeeperThanTheStackWouldHold) {
  constexpr int kLevels = 300000;
  constexpr int kKeptAbove = 10;
  MOXIKweHierarchyObject_var root = Node(nullptr);
  ASSERT_TRUE(root);
  MOXIKweHierarchyObject_var bottom = root;
  MOXIKweHierarchyObject_var kept;
  for (int level = 1; level <= kLevels; ++level) {
    MOXIKweHierarchyObject_var child = Node(nullptr, true);
    ASSERT_MOXRC(bottom->AddChild(child), MOX_S_OK);
    bottom = child;
    // The root is level 0, so the kept node is at level 299990 and has levels 299991 to 300000
    // below it, ten in all.
    if (level == kLevels - kKeptAbove) kept = child;
  }
  // Both handles have to go: bottom would keep the last node alive whatever happens above it.
  // Dropping root then frees the 299990 nodes at levels 0 to 299989 in one go and stops at the
  // node that kept still holds.
  bottom = nullptr;
  root = nullptr;
  int below = 0;
  for (MOXIKweHierarchyObject_var node = kept; node->GetChildren().Size() == 1; node = node->GetChildren()[1]) ++below;
  EXPECT_EQ(below, kKeptAbove);
}

TEST_F(KnowledgeQualityHierarchy, CarriesChecksWithTheirTuples) {
  const MOXIKweHierarchyObject_var node = Node("I2");
  const MOXICheck_var checkA = Check("R", "Check A");
  const MOXICheck_var checkB = Check("R", "Check B");
  MOXListValMOXICkeObject_var objects;
  objects.Append(MOXICkeObject_var(Object("I2")));
  // The tuple is recorded on the check's report side and read back with status 3, the status of a
  // pass, to get a real tuple to attach.
  MOXICheckReport_var(checkA)->AddPassedTuple(objects, "");
  MOXListValMOXIReportObject_var tuples;
  MOXICheckReport_var(checkA)->GetTuples(3, tuples);
  ASSERT_EQ(tuples.Size(), 1);

  EXPECT_MOXRC(node->AddCheck(checkA, tuples[1]), MOX_S_OK);
  // A check may come without a tuple, but a tuple without a check is refused and does not raise
  // the count, which stays at 2.
  EXPECT_MOXRC(node->AddCheck(checkB, MOXIReportObject_var()), MOX_S_OK);
  EXPECT_MOXRC(node->AddCheck(MOXICheck_var(), tuples[1]), MOX_E_FAIL);
  ASSERT_EQ(node->GetCheckCount(), 2);

  MOXICheck_var check;
  MOXIReportObject_var tuple;
  EXPECT_MOXRC(node->GetCheckAt(1, check, tuple), MOX_S_OK);
  EXPECT_EQ(check->GetName(), "Check A");
  ASSERT_TRUE(tuple);
  EXPECT_EQ(tuple->GetStatus(), 3);
  EXPECT_MOXRC(node->GetCheckAt(2, check, tuple), MOX_S_OK);
  EXPECT_EQ(check->GetName(), "Check B");
  EXPECT_FALSE(tuple);
  // With two checks the valid positions are 1 and 2, so 0 and 3 are the nearest misses on either
  // side.
  for (int outside : {0, 3, -1}) EXPECT_MOXRC(node->GetCheckAt(outside, check, tuple), MOX_E_FAIL);
  EXPECT_EQ(check->GetName(), "Check B") << "outputs untouched outside the range";
}

TEST_F(KnowledgeQualityHierarchy, RegistersARootAndGivesItBack) {
  const MOXIKweHierarchyObject_var top = Node("T");
  // Registering hands back the same node, compared by identity, and a null root gives a null
  // handle.
  const MOXIKweHierarchyObject_var registered = mManager->RegisterRootHierarchyObject(top);
  EXPECT_TRUE(equal_to(registered, top));
  EXPECT_FALSE(mManager->RegisterRootHierarchyObject(MOXIKweHierarchyObject_var()));
}

TEST_F(KnowledgeQualityHierarchy, RecordsTheTreeCallsInOrder) {
  const MOXIKweHierarchyObject_var top = Node("T");
  mManager->RegisterRootHierarchyObject(top);
  const MOXIKweHierarchyObject_var sub = Node("I1");
  top->AddChild(sub);
  const MOXIKweHierarchyObject_var part = Node("I2", true);
  sub->AddChild(part);
  part->AddCheck(Check("R", "Check A"), MOXIReportObject_var());
  // Both creations record the same line, so the record does not depend on which of the two runs
  // first.
  Node(nullptr)->AddChild(Node(nullptr));
  // The lookups made by Check() stand before AddCheck because arguments are evaluated before the
  // call they belong to.
  EXPECT_EQ(MOXKweCallRecorder::Lines(), (std::vector<std::string>{
                                             "CreateHierarchyObject(T)",
                                             "RegisterRootHierarchyObject(T)",
                                             "CreateHierarchyObject(I1)",
                                             "AddChild(T, I1)",
                                             "CreateChildHierarchyObject(I2)",
                                             "AddChild(I1, I2)",
                                             "FindRuleSet(G, R) -> R",
                                             "FindCheck(R, Check A) -> Check A",
                                             "AddCheck(I2, Check A, null)",
                                             "CreateHierarchyObject(null)",
                                             "CreateHierarchyObject(null)",
                                             "AddChild(null, null)",
                                         }));
}

TEST_F(KnowledgeQualityHierarchy, ReleasesAWholeTreeWithItsTopNode) {
  // The count is taken before the inner block and compared after it, when the handles are gone.
  // sub is dropped before top, so I1 lives on as a child until top lets go of it.
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    const MOXIKweHierarchyObject_var top = Node("T");
    const MOXIKweHierarchyObject_var sub = Node("I1");
    top->AddChild(sub);
    sub->AddChild(Node("I2"));
    sub->AddCheck(Check("R", "Check A"), MOXIReportObject_var());
  }
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

}  // namespace
