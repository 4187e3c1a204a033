#include <gtest/gtest.h>
#include <memory>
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
  EXPECT_FALSE(session.AddProfile("T", "Clash with an object"));
  EXPECT_FALSE(session.AddReference("P"));
}

TEST(SessionBuilding, RefusesAStructureThatContainsItself) {
  MOXPLMSession session;
  MOXPLMObject* a = session.AddReference("A");
  MOXPLMObject* b = session.AddReference("B");
  MOXPLMObject* c = session.AddReference("C");
  ASSERT_TRUE(session.AddInstance("IB", a, b));
  ASSERT_TRUE(session.AddInstance("IC", b, c));
  EXPECT_FALSE(session.AddInstance("IA", c, a));
  EXPECT_FALSE(session.AddInstance("IS", a, a));
  EXPECT_FALSE(session.FindObject("IA"));
  EXPECT_TRUE(session.AddInstance("IC2", a, c)) << "a shared part is no cycle";
}

TEST(SessionBuilding, RefusesInstancesOfObjectsFromElsewhere) {
  MOXPLMSession session;
  MOXPLMSession other;
  MOXPLMObject* top = session.AddReference("T");
  MOXPLMObject* foreign = other.AddReference("F");
  MOXPLMObject* instance = session.AddInstance("I", top, session.AddReference("R"));
  ASSERT_TRUE(instance);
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
  EXPECT_FALSE(i2->FindChild("I2"));
  EXPECT_EQ(i2->AggregatingReference(), sub);
  EXPECT_EQ(i2->PLMObject(), part);
  EXPECT_EQ(part->PLMObject(), part);
}

TEST(SessionBuilding, ReleasesEveryObjectWithTheSession) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  MOXIInstance_var kept;
  {
    auto session = std::make_shared<MOXPLMSession>();
    MOXPLMObject* top = session->AddReference("T", {{"PLM_ExternalID", "Top"}});
    MOXPLMObject* part = session->AddReference("R");
    kept = MOXIInstance_var(session->AddInstance("I", top, part));
    MOXQualityProfile* profile = session->AddProfile("P", "Profile");
    profile->AddProcessingGroup("G")->AddRuleSet("R")->AddCheck("C");
  }
  ASSERT_TRUE(kept);
  // An instance outliving its session still answers, without its aggregating reference.
  MOXUnicodeString type;
  EXPECT_GE(kept->GetPLMType(type), 0);
  EXPECT_EQ(type, "PLMCoreInstance");
  EXPECT_FALSE(MOXPLMObject::From(kept.get())->AggregatingReference());
  kept = nullptr;
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST(SessionBuilding, MakesOneSessionCurrentForTheProcess) {
  auto first = std::make_shared<MOXPLMSession>();
  MOXPLMSession::SetCurrent(first);
  EXPECT_EQ(MOXPLMSession::Current(), first);
  MOXPLMSession::SetCurrent(nullptr);
  EXPECT_FALSE(MOXPLMSession::Current());
}

}  // namespace
