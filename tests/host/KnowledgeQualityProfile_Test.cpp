/*
 * Loads quality profiles, walks them down to single checks and tests how a check stores and lists
 * the tuples of judged objects. The path runs from a profile to a processing group, its ruleset,
 * nested rulesets and a check, which is then asked for its report side. Tuples carry status 3 for
 * a pass, 2 for a failure and 6 for other. GetTuples answers for the object judged last, so the
 * order of the Add calls decides what a test sees. Some tests also reach the same data straight
 * through mSession, where groups count from 0 instead of 1.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "MOXDictionary.h"
#include "MOXICheck.h"
#include "MOXICheckReport.h"
#include "MOXImplementation.h"
#include "MOXIQualityProfile.h"
#include "MOXIQualityProfileFactory.h"
#include "MOXKweCallRecorder.h"
#include "MOXPLMID.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

class KnowledgeQualityProfile : public MOXSessionFixture {
 protected:
  // The way a host client loads a stored profile: identifier from the text, identificator, factory.
  MOXResult LoadProfile(const char* iPhysicalId, MOXBaseUnknown_var& ioProfile) {
    // The result of FromString is not looked at, so an empty or unknown id travels on as an empty
    // identifier and the failure comes from the factory, where it is recorded.
    MOXPLMID_Any any;
    any.FromString(iPhysicalId);
    const MOXPLMID id = MOXAdpQueryPLMIDByPhysicalId(any);
    // The pointer starts as null and stays null when no identificator is found, so the handle made
    // from it is null too. Adopt takes over the reference that came with the pointer instead of
    // adding one.
    MOXIAdpPLMIdentificator* raw = nullptr;
    MOXPLMID::GetAdpIdentificatorFromPLMID(id, raw);
    const MOXIAdpPLMIdentificator_var identificator = MOXIAdpPLMIdentificator_var::Adopt(raw);
    MOXIQualityProfileFactory_var factory;
    const MOXResult created = MOXInstantiateComponent("MOXQualityProfileFactory", factory);
    if (MOXFailed(created) || !factory) return created;
    return factory->LoadProfile(identificator, true, ioProfile);
  }

  // iIndex counts from 1 and must name an existing group, as the entry is used without a test.
  MOXIRuleSet_var Group(const MOXIQualityProfile_var& iProfile, int iIndex) {
    MOXListValMOXIQualityProcessingGroup_var groups = iProfile->GetProcessingGroups();
    return groups[iIndex]->GetRuleSet();
  }

  // The ruleset has to exist in the first group of P1. Each call looks the check up afresh, which
  // adds a FindRuleSet and a FindCheck line to the record.
  MOXICheckReport_var CheckReport(const char* iRuleSet, const char* iCheck) {
    const MOXIRuleSet_var ruleSet = Group(Profile("P1"), 1)->FindRuleSet(iRuleSet, 0);
    return MOXICheckReport_var(ruleSet->FindCheck(iCheck, 0));
  }

  // The order of the objects is kept, and it matters: the first one decides which earlier tuple a
  // new one replaces.
  static MOXListValMOXICkeObject_var Objects(std::initializer_list<MOXIInstance_var> iObjects) {
    MOXListValMOXICkeObject_var list;
    for (const MOXIInstance_var& object : iObjects) list.Append(MOXICkeObject_var(object));
    return list;
  }
};

TEST_F(KnowledgeQualityProfile, LoadsAStoredProfileByItsPhysicalId) {
  for (const char* id : {"P1", "P2"}) {
    MOXBaseUnknown_var loaded;
    EXPECT_MOXRC(LoadProfile(id, loaded), MOX_S_OK);
    const MOXIQualityProfile_var profile(loaded);
    ASSERT_TRUE(profile) << id;
    // Loading gives the session's own profile, not a copy, so what is recorded through one handle
    // is seen through the other.
    EXPECT_TRUE(equal_to(profile, Profile(id)));
  }
}

TEST_F(KnowledgeQualityProfile, FailsAndKeepsTheHandleForIdsThatNameNoProfile) {
  // An object's id gives an identificator but no profile; an unknown or empty id gives none.
  for (const char* id : {"T", "I1", "nothing", ""}) {
    SCOPED_TRACE(id);
    // The handle starts out holding T2, so a load that cleared or replaced it on failure would
    // show.
    MOXBaseUnknown_var loaded(Object("T2"));
    EXPECT_MOXRC(LoadProfile(id, loaded), MOX_E_FAIL);
    EXPECT_TRUE(equal_to(loaded, Object("T2")));
  }
  // All four ids leave a line, which proves that the failures came from LoadProfile itself and not
  // from an earlier step.
  EXPECT_EQ(MOXKweCallRecorder::LinesStartingWith("LoadProfile"),
            (std::vector<std::string>{"LoadProfile(T) -> failed", "LoadProfile(I1) -> failed",
                                      "LoadProfile(null) -> failed", "LoadProfile(null) -> failed"}));
}

TEST_F(KnowledgeQualityProfile, IdentifiesOnlyObjectsOfTheCurrentSession) {
  MOXPLMID_Any any;
  EXPECT_MOXRC(any.FromString(""), MOX_E_FAIL);
  EXPECT_MOXRC(any.FromString("P1"), MOX_S_OK);
  EXPECT_EQ(MOXAdpQueryPLMIDByPhysicalId(any).GetPhysicalId(), "P1");
  // The text was accepted while a session was current, and the same value finds nothing now: the
  // lookup uses the session that is current at the time of the call.
  MOXPLMSession::SetCurrent(nullptr);
  EXPECT_TRUE(MOXAdpQueryPLMIDByPhysicalId(any).IsEmpty());
  MOXIAdpPLMIdentificator* raw = nullptr;
  EXPECT_MOXRC(MOXPLMID::GetAdpIdentificatorFromPLMID(MOXPLMID(), raw), MOX_E_FAIL);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(KnowledgeQualityProfile, ListsProcessingGroupsInOrderByTheirRulesets) {
  MOXListValMOXIQualityProcessingGroup_var groups = Profile("P1")->GetProcessingGroups();
  ASSERT_EQ(groups.Size(), 2);
  EXPECT_EQ(groups[1]->GetRuleSet()->GetName(), "G");
  EXPECT_EQ(groups[2]->GetRuleSet()->GetName(), "H");
  EXPECT_EQ(Profile("P1")->GetName(), "Small profile");
}

TEST_F(KnowledgeQualityProfile, FindsRulesetsAndChecksDirectlyInsideARuleset) {
  const MOXIRuleSet_var g = Group(Profile("P1"), 1);
  const struct {
    const char* mPath;  // rulesets below G, '/'-separated
    const char* mCheck;
    bool mFound;
  } cases[] = {
      {"R", "Check A", true},   {"R", "Check B", true},     {"R1", "Check C", true},
      {"R1/Deep", "Check D", true}, {"R1", "Check D", false}, {"R", "Check C", false},
      {"R", "check a", false},  {"R", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mPath) + ": " + c.mCheck);
    // Walks the path one ruleset at a time, since FindRuleSet does not search deeper. For
    // "R1/Deep" the first slash is at 2, giving "R1" and a next start of 3; then no slash is
    // found, the end is cut to the length 7, "Deep" is looked up, and start becomes 8, which ends
    // the loop.
    MOXIRuleSet_var ruleSet = g;
    std::string path = c.mPath;
    for (std::size_t start = 0; start <= path.size();) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      ruleSet = ruleSet->FindRuleSet(MOXUnicodeString(path.substr(start, end - start)), 0);
      ASSERT_TRUE(ruleSet);
      start = end + 1;
    }
    const MOXICheck_var check(ruleSet->FindCheck(c.mCheck, 0));
    // Names match exactly and only in the ruleset asked: "check a" misses because of its case, and
    // "Check D" misses in R1 because it lies in Deep.
    EXPECT_EQ(static_cast<bool>(check), c.mFound);
    if (check) {
      EXPECT_EQ(check->GetName(), c.mCheck);
    }
  }
  EXPECT_FALSE(g->FindRuleSet("Deep", 0)) << "rulesets are found one level at a time";
  EXPECT_FALSE(g->FindRuleSet("", 0));
  EXPECT_FALSE(g->FindCheck("Check A", 0));
}

TEST_F(KnowledgeQualityProfile, FindsEachCheckByNameInAnyOrderOfLookups) {
  // A ruleset tries the check after the one found last before it hashes a name: every order of
  // lookups must find the same checks.
  MOXRuleSet* many = mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->AddRuleSet("Many");
  ASSERT_TRUE(many);
  constexpr int kChecks = 6;
  for (int i = 0; i < kChecks; ++i) ASSERT_TRUE(many->AddCheck(("C" + std::to_string(i)).c_str()));
  // The checks were added through the session's object and are looked up through the interface, so
  // both must see the same ruleset.
  const MOXIRuleSet_var ruleSet = Group(Profile("P1"), 1)->FindRuleSet("Many", 0);
  ASSERT_TRUE(ruleSet);
  const struct {
    const char* mName;
    std::vector<std::string> mLookups;
  } orders[] = {
      {"in order, twice round", {"C0", "C1", "C2", "C3", "C4", "C5", "C0", "C1", "C2", "C3", "C4", "C5"}},
      {"backwards", {"C5", "C4", "C3", "C2", "C1", "C0"}},
      {"each twice", {"C2", "C2", "C3", "C3", "C0", "C0"}},
      {"missing names between", {"C0", "C1x", "C1", "", "C2", "c3", "C3", "C5", "C6", "C0"}},
  };
  for (const auto& order : orders) {
    for (const std::string& name : order.mLookups) {
      const MOXICheck_var check(ruleSet->FindCheck(MOXUnicodeString(name), 0));
      // Works out independently which names exist: "C1x" and "" fail on length, "c3" on its first
      // letter, and "C6" because '6' is not below '0' + 6. The length is tested first, so an empty
      // name is never indexed. The rule reads a single digit, so kChecks must not go above 10.
      const bool exists = name.size() == 2 && name[0] == 'C' && name[1] >= '0' && name[1] < '0' + kChecks;
      ASSERT_EQ(static_cast<bool>(check), exists) << order.mName << ": " << name;
      if (check) {
        EXPECT_EQ(check->GetName(), name.c_str()) << order.mName;
      }
    }
  }
  // A ruleset with one check, and one with none.
  MOXRuleSet* one = mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->AddRuleSet("One");
  ASSERT_TRUE(one && one->AddCheck("Only"));
  MOXRuleSet* none = mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->AddRuleSet("None");
  ASSERT_TRUE(none);
  // Asking repeatedly matters here: with one check, the one after the last found is that check
  // again, and with none there is no position to try at all.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(MOXICheck_var(Group(Profile("P1"), 1)->FindRuleSet("One", 0)->FindCheck("Only", 0)));
    EXPECT_FALSE(Group(Profile("P1"), 1)->FindRuleSet("None", 0)->FindCheck("Only", 0));
  }
}

TEST_F(KnowledgeQualityProfile, KeepsChecksOfOneNameInDifferentRulesetsApart) {
  const MOXICheck_var inG(Group(Profile("P1"), 1)->FindRuleSet("R", 0)->FindCheck("Check A", 0));
  const MOXICheck_var inH(Group(Profile("P1"), 2)->FindRuleSet("S", 0)->FindCheck("Check A", 0));
  // Both have to be found first, or the comparison would say nothing about two checks with the
  // same name.
  ASSERT_TRUE(inG && inH);
  EXPECT_FALSE(equal_to(inG, inH));
}

// First objects of the tuples GetTuples lists for a status ("" for a tuple without objects).
std::vector<std::string> Listed(const MOXICheckReport_var& iReport, int iStatus) {
  MOXListValMOXIReportObject_var tuples;
  iReport->GetTuples(iStatus, tuples);
  std::vector<std::string> firsts;
  for (int i = 1; i <= tuples.Size(); ++i) {
    EXPECT_EQ(tuples[i]->GetStatus(), iStatus);
    const MOXBaseUnknown_var first = tuples[i]->GetObjectAt(1);
    firsts.push_back(first ? MOXKweCallRecorder::NameOf(first.get()) : "");
  }
  return firsts;
}

TEST_F(KnowledgeQualityProfile, ListsTheTupleOfTheLatestJudgedObjectByStatus) {
  const MOXICheckReport_var report = CheckReport("R", "Check A");
  ASSERT_TRUE(report) << "checks offer their report side";
  using Firsts = std::vector<std::string>;
  EXPECT_EQ(Listed(report, 3), Firsts{}) << "nothing recorded yet";

  // The second tuple has I3 as a companion, but only its first object, I2, counts as the one
  // judged.
  report->AddPassedTuple(Objects({Object("I1")}), "");
  report->AddPassedTuple(Objects({Object("I2"), Object("I3")}), "");
  report->AddFailedTuple(Objects({Object("I2")}), "");
  // The latest tuple judged I2: its pass and its failure, nothing of I1.
  EXPECT_EQ(Listed(report, 3), Firsts{"I2"});
  EXPECT_EQ(Listed(report, 2), Firsts{"I2"});
  EXPECT_EQ(Listed(report, 6), Firsts{});

  // Judging I2 again replaces its pass.
  report->AddPassedTuple(Objects({Object("I2")}), "");
  MOXListValMOXIReportObject_var tuples;
  report->GetTuples(3, tuples);
  ASSERT_EQ(tuples.Size(), 1);
  // The earlier pass of I2 had I3 in second place, so an empty second place proves that the tuple
  // was replaced and not just found again.
  EXPECT_FALSE(tuples[1]->GetObjectAt(2)) << "the new tuple judged I2 alone";

  // I1 already has a pass, so no tuple is added, yet I1 becomes the latest object and the failure
  // of I2 is no longer listed.
  report->AddPassedTuple(Objects({Object("I1")}), "");
  EXPECT_EQ(Listed(report, 3), Firsts{"I1"});
  EXPECT_EQ(Listed(report, 2), Firsts{});

  // A tuple without objects is stored as well and becomes the latest one, which hides the passes
  // of I1 and I2.
  report->AddOtherTuple(Objects({}), "");
  EXPECT_EQ(Listed(report, 6), Firsts{""});
  EXPECT_EQ(Listed(report, 3), Firsts{});

  // One tuple per first object and status, in the order they were first recorded.
  std::vector<int> statuses;
  for (const MOXIReportObject_var& tuple : mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->RuleSetNamed("R")->CheckNamed("Check A")->Tuples())
    statuses.push_back(tuple->GetStatus());
  // Six Add calls leave four tuples: the pass of I1, the pass and the failure of I2, and the other
  // tuple without an object. The two repeated passes took the places of the first ones.
  EXPECT_EQ(statuses, (std::vector<int>{3, 3, 2, 6}));
}

TEST_F(KnowledgeQualityProfile, KeepsOneTuplePerObjectHoweverOftenItIsJudged) {
  const MOXICheckReport_var report = CheckReport("R", "Check B");
  const MOXIInstance_var parts[] = {Object("I2"), Object("I3"), Object("J1")};
  // The last step is i = 2999, and 2999 % 3 is 2, so J1 is the object judged last. The 3000 calls
  // leave three tuples, and I1 below makes the fourth.
  for (int i = 0; i < 3000; ++i) report->AddPassedTuple(Objects({parts[i % 3]}), "");
  EXPECT_EQ(Listed(report, 3), std::vector<std::string>{"J1"});
  report->AddPassedTuple(Objects({Object("I1")}), "");
  EXPECT_EQ(Listed(report, 3), std::vector<std::string>{"I1"});
  EXPECT_EQ(mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->RuleSetNamed("R")->CheckNamed("Check B")->Tuples().size(), 4u);
}

// A host's own object standing for a session object: it answers that object's identity, as a tie does.
class MOXStandIn final : public MOXImplementation<MOXICkeObject> {
 public:
  explicit MOXStandIn(MOXIInstance_var iFor) : mFor(std::move(iFor)) {}
  MOXResult QueryInterface(const MOXIID& iIID, void** oPointer) override {
    if (iIID == IID_MOXBaseUnknown) return mFor->QueryInterface(iIID, oPointer);
    return MOXImplementation<MOXICkeObject>::QueryInterface(iIID, oPointer);
  }
  MOXResult GetAttributeText(const MOXUnicodeString&, MOXUnicodeString&) override { return MOX_E_FAIL; }

 private:
  MOXIInstance_var mFor;
};

TEST_F(KnowledgeQualityProfile, KeepsOneTuplePerObjectHoweverItIsReached) {
  const MOXICheckReport_var report = CheckReport("R", "Check B");
  const MOXIInstance_var part = Object("I2");
  report->AddFailedTuple(Objects({part}), "");
  MOXListValMOXICkeObject_var standIn;
  standIn.Append(MOXICkeObject_var::Adopt(new MOXStandIn(part)));
  report->AddFailedTuple(standIn, "");
  EXPECT_EQ(Listed(report, 2), std::vector<std::string>{"?"}) << "the stand-in's judgement replaced the first";
  EXPECT_EQ(mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->RuleSetNamed("R")->CheckNamed("Check B")->Tuples().size(), 1u);
  report->AddFailedTuple(Objects({part}), "");
  EXPECT_EQ(Listed(report, 2), std::vector<std::string>{"I2"});
}

TEST_F(KnowledgeQualityProfile, FindsTheTupleOfEachOfManyObjectsAndStatuses) {
  const MOXICheckReport_var report = CheckReport("R", "Check B");
  MOXPLMObject* top = mSession->AddReference("MANY");
  std::vector<MOXIInstance_var> parts;
  for (int i = 0; i < 5000; ++i) {
    MOXPLMObject* reference = mSession->AddReference(("MANYREF" + std::to_string(i)).c_str());
    parts.emplace_back(mSession->AddInstance(("MANY" + std::to_string(i)).c_str(), top, reference));
  }
  // Every object judged every way, three times: in the order the objects were made, out of it, and
  // backwards (a check asks for the slots of the next object ahead of time, from the step between the
  // last two: a step that changes or turns negative must not matter). An object's statuses start side
  // by side in the check's index, failed and other on the same place.
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 5000; ++k) {
      // Round 0 counts up and round 2 counts down from 4999. In round 1 the product wraps at 32
      // bits before the remainder is taken, so the steps jump: k = 0, 1, 2 give 0, 761, 4226.
      const int i = round == 0 ? k : round == 1 ? static_cast<int>((k * 2654435761u) % 5000) : 4999 - k;
      report->AddPassedTuple(Objects({parts[i]}), "");
      report->AddFailedTuple(Objects({parts[i]}), "");
      report->AddOtherTuple(Objects({parts[i]}), "");
      // However many tuples are stored, each status must list just the one of the object judged a
      // moment ago.
      const std::vector<std::string> expected{"MANY" + std::to_string(i)};
      ASSERT_EQ(Listed(report, 3), expected) << "round " << round << ", object " << i;
      ASSERT_EQ(Listed(report, 2), expected) << "round " << round << ", object " << i;
      ASSERT_EQ(Listed(report, 6), expected) << "round " << round << ", object " << i;
    }
  }
  // The first round alone makes 5000 objects times 3 statuses, 15000 tuples; the later rounds may
  // only replace them.
  EXPECT_EQ(mSession->FindProfile("P1")->ProcessingGroups()[0]->RuleSet()->RuleSetNamed("R")->CheckNamed("Check B")->Tuples().size(),
            15000u);
}

TEST_F(KnowledgeQualityProfile, AppendsTuplesToWhatTheListHolds) {
  const MOXICheckReport_var report = CheckReport("R", "Check B");
  report->AddFailedTuple(Objects({Object("I1")}), "");
  MOXListValMOXIReportObject_var tuples;
  report->GetTuples(2, tuples);
  report->GetTuples(2, tuples);
  // One stored failure fetched twice gives two entries. Callers that want a single answer have to
  // start with an empty list.
  EXPECT_EQ(tuples.Size(), 2);
}

TEST_F(KnowledgeQualityProfile, HoldsEveryObjectOfATupleAtItsPlace) {
  const MOXICheckReport_var report = CheckReport("R1", "Check C");
  report->AddFailedTuple(Objects({Object("I2"), Object("J1")}), "");
  MOXListValMOXIReportObject_var tuples;
  report->GetTuples(2, tuples);
  ASSERT_EQ(tuples.Size(), 1);
  EXPECT_TRUE(equal_to(MOXIInstance_var(tuples[1]->GetObjectAt(2)), Object("J1")));
  // Places count from 1 to the number of objects. Either side of that range gives a null handle
  // instead of a failure.
  EXPECT_FALSE(tuples[1]->GetObjectAt(0));
  EXPECT_FALSE(tuples[1]->GetObjectAt(3));
}

TEST_F(KnowledgeQualityProfile, HoldsTheObjectsOfTheLatestJudgementOfAnObject) {
  const MOXICheckReport_var report = CheckReport("R1", "Check C");
  // Gives the second object of the single failure, or a null handle when there is not exactly one
  // tuple or it has no second object.
  const auto second = [&] {
    MOXListValMOXIReportObject_var tuples;
    report->GetTuples(2, tuples);
    return tuples.Size() == 1 ? MOXIInstance_var(tuples[1]->GetObjectAt(2)) : MOXIInstance_var();
  };
  report->AddFailedTuple(Objects({Object("I2"), Object("I3")}), "");
  report->AddFailedTuple(Objects({Object("I2"), Object("I3")}), "");
  EXPECT_TRUE(equal_to(second(), Object("I3"))) << "the same judgement again";
  // First object and status are the same as before, so the stored tuple is found again; its
  // companions must still be compared or rewritten, or I3 would remain.
  report->AddFailedTuple(Objects({Object("I2"), Object("J1")}), "");
  EXPECT_TRUE(equal_to(second(), Object("J1"))) << "same first object and status, other companions";
  report->AddFailedTuple(Objects({Object("I2")}), "");
  EXPECT_FALSE(second()) << "fewer objects";
}

TEST_F(KnowledgeQualityProfile, RecordsLookupsAndTuples) {
  const MOXIRuleSet_var g = Group(Profile("P1"), 1);
  const MOXIRuleSet_var r = g->FindRuleSet("R", 0);
  g->FindRuleSet("Missing", 0);
  const MOXICheckReport_var report(r->FindCheck("Check A", 0));
  r->FindCheck("Check Z", 0);
  report->AddPassedTuple(Objects({Object("I1")}), "");
  report->AddFailedTuple(Objects({Object("I1")}), "");
  report->AddOtherTuple(Objects({Object("I1")}), "");
  MOXListValMOXIReportObject_var tuples;
  // Both calls fill the same list, which ends up with two entries, but each recorded line says 1:
  // the record counts what the call added, not the size of the list.
  report->GetTuples(3, tuples);
  report->GetTuples(2, tuples);
  // Getting the profile, its groups and their rulesets leaves no line, so the record starts with
  // the first FindRuleSet. Lookups that find nothing are recorded too, with null as their result.
  EXPECT_EQ(MOXKweCallRecorder::Lines(), (std::vector<std::string>{
                                             "FindRuleSet(G, R) -> R",
                                             "FindRuleSet(G, Missing) -> null",
                                             "FindCheck(R, Check A) -> Check A",
                                             "FindCheck(R, Check Z) -> null",
                                             "AddPassedTuple(Check A)",
                                             "AddFailedTuple(Check A)",
                                             "AddOtherTuple(Check A)",
                                             "GetTuples(Check A, 3) -> 1",
                                             "GetTuples(Check A, 2) -> 1",
                                         }));
}

}  // namespace
