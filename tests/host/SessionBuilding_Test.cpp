/*
 * Builds sessions in memory and checks which additions they accept, how the structure is searched
 * and how long its objects live. References aggregate instances, and each instance points to the
 * reference it instantiates, so references have to be added before the instances that join them. A
 * shared part may appear under several parents, but no reference may contain itself. A refused
 * single addition returns null, while AddInstances returns a refusal, so there an empty result
 * means success.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "MOXBaseUnknown.h"
#include "MOXPLMSession.h"

namespace {

TEST(SessionBuilding, RefusesEmptyAndRepeatedPhysicalIds) {
  MOXPLMSession session;
  MOXPLMObject* top = session.AddReference("T");
  ASSERT_TRUE(top);
  EXPECT_FALSE(session.AddReference(""));
  EXPECT_FALSE(session.AddReference("T"));
  EXPECT_FALSE(session.AddInstance("T", top, top));
  EXPECT_TRUE(session.AddProfile("P", "Profile"));
  // Objects and profiles share one set of ids: T, taken by a reference, is refused to a profile,
  // and P, taken by a profile, is refused to a reference.
  EXPECT_FALSE(session.AddProfile("T", "Clash with an object"));
  EXPECT_FALSE(session.AddReference("P"));
}

// References A, B and C, with A aggregating an instance IB of B.
class SessionBuildingAbc : public ::testing::Test {
 protected:
  // Members are initialised in the order declared, so the session must come first and a and b
  // before ib. The tests assert ib themselves, since nothing is checked here.
  MOXPLMSession session;
  MOXPLMObject* a = session.AddReference("A");
  MOXPLMObject* b = session.AddReference("B");
  MOXPLMObject* c = session.AddReference("C");
  MOXPLMObject* ib = session.AddInstance("IB", a, b);
};

TEST_F(SessionBuildingAbc, RefusesAStructureThatContainsItself) {
  ASSERT_TRUE(ib);
  ASSERT_TRUE(session.AddInstance("IC", b, c));
  // A holds B through IB and B holds C through IC, so putting A under C would close the loop A, B,
  // C, A.
  EXPECT_FALSE(session.AddInstance("IA", c, a));
  EXPECT_FALSE(session.AddInstance("IS", a, a));
  EXPECT_FALSE(session.FindObject("IA"));
  EXPECT_TRUE(session.AddInstance("IC2", a, c)) << "a shared part is no cycle";
}

TEST_F(SessionBuildingAbc, AddsManyInstancesAtOnceInTheirOrderOrNoneOfThem) {
  ASSERT_TRUE(ib);
  // Given bottom up: the session adds them from the top down but keeps them in the order given.
  const std::vector<MOXPLMSession::NewInstance> fine{{"IC", b, c, {}}, {"IC2", a, c, {{"PLM_ExternalID", "C.2"}}}};
  EXPECT_FALSE(session.AddInstances(fine));
  std::vector<std::string> order;
  for (const MOXPLMObject_var& object : session.Objects()) order.push_back(object->PhysicalId().UTF8());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "IB", "IC", "IC2"}));
  EXPECT_EQ(b->FindChild("IC")->InstantiatedReference(), c);
  ASSERT_TRUE(session.FindObjectByExternalId("C.2"));

  MOXPLMObject* d = session.AddReference("D");
  // The refused field is the position, counted from 0, of the instance the session blames;
  // closesCycle tells a cycle from every other reason given here.
  struct Case {
    const char* why;
    std::vector<MOXPLMSession::NewInstance> instances;
    std::size_t refused;
    bool closesCycle;
  };
  // In the first case ID puts D under C, which A already reaches through IB and IC. IA would then
  // put A under D and close the loop, so the second entry, index 1, is refused. In the last case
  // the parent IB is an instance, so the first entry already fails.
  const std::vector<Case> cases{
      {"a cycle through an instance already there", {{"ID", c, d, {}}, {"IA", d, a, {}}}, 1, true},
      {"a cycle of new instances only", {{"ID", a, d, {}}, {"IX", d, d, {}}}, 1, true},
      {"an id used twice in the batch", {{"ID", a, d, {}}, {"ID", b, d, {}}}, 1, false},
      {"an id the session holds", {{"ID", a, d, {}}, {"IB", b, d, {}}}, 1, false},
      {"a parent that is an instance", {{"ID", ib, d, {}}}, 0, false},
  };
  for (const Case& test : cases) {
    const auto refusal = session.AddInstances(test.instances);
    ASSERT_TRUE(refusal) << test.why;
    EXPECT_EQ(refusal->index, test.refused) << test.why;
    EXPECT_EQ(refusal->closesCycle, test.closesCycle) << test.why;
    // The valid first entry must not stay behind when a later one is refused. The next case also
    // uses the id ID again and would otherwise be refused for the wrong reason.
    EXPECT_FALSE(session.FindObject("ID")) << test.why << ": none of them is added";
    EXPECT_TRUE(d->Instances().empty() && c->Instances().empty()) << test.why;
  }
}

// Freeing a structure as deep as a file can make must not take one destructor per level on the stack,
// and an object still held elsewhere keeps what it holds.
TEST(SessionBuilding, FreesAStructureFarDeeperThanTheStackWouldHold) {
  constexpr int kLevels = 200000;
  // Declared outside the block, so it outlives the session. What hangs below I2, almost the whole
  // depth, is then freed through this handle at the end of the test.
  MOXIInstance_var kept;
  {
    auto session = std::make_unique<MOXPLMSession>();
    std::vector<MOXPLMObject*> references;
    for (int k = 0; k <= kLevels; ++k) references.push_back(session->AddReference(MOXUnicodeString("R" + std::to_string(k))));
    std::vector<MOXPLMSession::NewInstance> instances;
    // Instance Ik puts Rk under R(k-1), so I1 joins R0 to R1. The batch is handed over deepest
    // first.
    for (int k = kLevels; k >= 1; --k)
      instances.push_back({MOXUnicodeString("I" + std::to_string(k)), references[k - 1], references[k], {}});
    ASSERT_FALSE(session->AddInstances(instances));
    kept = MOXIInstance_var(session->FindObject("I2"));
  }
  const MOXPLMObject* instance = MOXPLMObject::From(kept.get());
  ASSERT_TRUE(instance && instance->InstantiatedReference());
  EXPECT_EQ(instance->InstantiatedReference()->PhysicalId().UTF8(), "R2");
  // I2 leads to R2, whose single instance is I3.
  EXPECT_EQ(instance->InstantiatedReference()->Instances().size(), 1u) << "what lies below a held object stays";
}

TEST(SessionBuilding, RefusesInstancesOfObjectsFromElsewhere) {
  MOXPLMSession session;
  MOXPLMSession other;
  MOXPLMObject* top = session.AddReference("T");
  MOXPLMObject* foreign = other.AddReference("F");
  MOXPLMObject* instance = session.AddInstance("I", top, session.AddReference("R"));
  ASSERT_TRUE(instance);
  // J is never taken, because each of these calls is refused, so only the objects passed can be
  // the reason.
  EXPECT_FALSE(session.AddInstance("J", top, foreign));
  EXPECT_FALSE(session.AddInstance("J", foreign, top));
  EXPECT_FALSE(session.AddInstance("J", instance, top)) << "only references aggregate instances";
  EXPECT_FALSE(session.AddInstance("J", top, instance)) << "only references are instantiated";
}

TEST(SessionBuilding, CountsAsTopLevelOnlyReferencesThatNothingInstantiates) {
  MOXPLMSession session;
  MOXPLMObject* top = session.AddReference("T");
  MOXPLMObject* part = session.AddReference("R");
  EXPECT_EQ(session.FindTopLevelReference("R"), part);
  ASSERT_TRUE(session.AddInstance("I", top, part));
  EXPECT_EQ(session.FindTopLevelReference("T"), top);
  EXPECT_FALSE(session.FindTopLevelReference("R"));
  EXPECT_FALSE(session.FindTopLevelReference("I"));
  EXPECT_FALSE(session.FindTopLevelReference("nothing"));
  EXPECT_EQ(session.FindReference("R"), part) << "still a reference";
  EXPECT_FALSE(session.FindReference("I"));
}

TEST(SessionBuilding, FindsChildrenUnderAReferenceAndUnderItsInstances) {
  MOXPLMSession session;
  MOXPLMObject* top = session.AddReference("T");
  MOXPLMObject* sub = session.AddReference("S");
  MOXPLMObject* part = session.AddReference("P");
  MOXPLMObject* i1 = session.AddInstance("I1", top, sub);
  MOXPLMObject* i2 = session.AddInstance("I2", sub, part);
  ASSERT_TRUE(i1 && i2);
  EXPECT_EQ(top->FindChild("I1"), i1);
  EXPECT_EQ(i1->FindChild("I2"), i2) << "an instance's children are its reference's instances";
  EXPECT_EQ(sub->FindChild("I2"), i2);
  EXPECT_FALSE(top->FindChild("I2")) << "only direct children";
  // I2 instantiates P, which has no instances, so the search finds nothing, not even I2 itself.
  EXPECT_FALSE(i2->FindChild("I2"));
  EXPECT_EQ(i2->AggregatingReference(), sub);
  EXPECT_EQ(i2->PLMObject(), part);
  EXPECT_EQ(part->PLMObject(), part);
}

TEST(SessionBuilding, ReleasesEveryObjectWithTheSession) {
  // The count is static and may include objects that live outside this test, so the end is
  // compared with this baseline instead of zero.
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  MOXIInstance_var kept;
  {
    auto session = std::make_shared<MOXPLMSession>();
    MOXPLMObject* top = session->AddReference("T", {{"PLM_ExternalID", "Top"}});
    MOXPLMObject* part = session->AddReference("R");
    kept = MOXIInstance_var(session->AddInstance("I", top, part));
    // Adds a profile with a group, a ruleset and a check, so the final count covers that tree as
    // well as the objects.
    MOXQualityProfile* profile = session->AddProfile("P", "Profile");
    profile->AddProcessingGroup("G")->AddRuleSet("R")->AddCheck("C");
  }
  ASSERT_TRUE(kept);
  // An instance outliving its session still answers, without its aggregating reference.
  MOXUnicodeString type;
  EXPECT_GE(kept->GetPLMType(type), 0);
  EXPECT_EQ(type, "PLMCoreInstance");
  EXPECT_FALSE(MOXPLMObject::From(kept.get())->AggregatingReference());
  // Must come before the count, since the handle still keeps the instance alive. Its aggregating
  // reference is already gone: an instance does not keep its parent.
  kept = nullptr;
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST(SessionBuilding, MakesOneSessionCurrentForTheProcess) {
  auto first = std::make_shared<MOXPLMSession>();
  MOXPLMSession::SetCurrent(first);
  EXPECT_EQ(MOXPLMSession::Current(), first);
  // Also leaves no current session behind for tests that run later in the same process.
  MOXPLMSession::SetCurrent(nullptr);
  EXPECT_FALSE(MOXPLMSession::Current());
}

}  // namespace
