/*
 * Creates three components by name and checks both the result code and the out handle: in the
 * plain case, under injected creation faults and when an allocation fails. The first three tests
 * go through CreateByName, which picks the interface for the name and leaves the creation to
 * Create. Faults are armed through static calls on MOXHostFaults, so they outlast the statement
 * that sets them and have to be cleared before the next case.
 */
#include <gtest/gtest.h>
#include <string>
#include "MOXDictionary.h"
#include "MOXHostFaults.h"
#include "MOXICheckReport.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXIQualityProfileFactory.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

class KnowledgeQualityCreationFaults : public MOXSessionFixture {
 protected:
  void TearDown() override {
    // Clear before the base teardown, so that a fault still armed after a failed assertion can't
    // reach the fixture's own teardown or the next test.
    MOXHostFaults::ClearAll();
    MOXSessionFixture::TearDown();
  }
};

const char* const kComponents[] = {"MOXKweQualityRulesUtilities", "MOXKweManageInstance_HierarchyObject",
                                   "MOXQualityProfileFactory"};

template <class T>
MOXResult Create(const char* iName, bool& oMade) {
  MOXVar<T> handle;
  const MOXResult rc = MOXInstantiateComponent(iName, handle);
  oMade = static_cast<bool>(handle);
  return rc;
}

MOXResult CreateByName(const char* iName, bool& oMade) {
  const std::string name = iName;
  if (name == "MOXKweQualityRulesUtilities") return Create<MOXIKweQualityRulesUtilities>(iName, oMade);
  if (name == "MOXKweManageInstance_HierarchyObject") return Create<MOXIKweManageInstance_HierarchyObject>(iName, oMade);
  // A name that matches neither test above ends up here, so a new entry in kComponents with
  // another interface needs its own branch.
  return Create<MOXIQualityProfileFactory>(iName, oMade);
}

TEST_F(KnowledgeQualityCreationFaults, MakesEachComponentByNameWithItsInterface) {
  for (const char* name : kComponents) {
    bool made = false;
    EXPECT_MOXRC(CreateByName(name, made), MOX_S_OK) << name;
    EXPECT_TRUE(made) << name;
  }
}

TEST_F(KnowledgeQualityCreationFaults, HonoursEveryKindOfCreationFault) {
  const struct {
    MOXCreationFault mFault;
    // NoObjectButSuccess reports MOX_S_OK with an empty handle, which is why callers have to test
    // the handle as well as the code.
    MOXResult mResult;
  } faults[] = {{MOXCreationFault::NoObject, MOX_E_FAIL}, {MOXCreationFault::NoObjectButSuccess, MOX_S_OK}};
  for (const char* name : kComponents) {
    for (const auto& fault : faults) {
      SCOPED_TRACE(name);
      MOXHostFaults::SetCreationFault(name, fault.mFault);
      // Starts true, so the later false can only come from Create having written it.
      bool made = true;
      EXPECT_MOXRC(CreateByName(name, made), fault.mResult);
      EXPECT_FALSE(made);
      MOXHostFaults::ClearAll();
    }
  }
}

TEST_F(KnowledgeQualityCreationFaults, YieldsNoComponentWhenMemoryRunsOut) {
  for (const char* name : kComponents) {
    MOXHostFaults::FailNextAllocations(1);
    bool made = true;
    EXPECT_LT(CreateByName(name, made), 0) << name;
    EXPECT_FALSE(made) << name;
    MOXHostFaults::ClearAll();
  }
}

TEST_F(KnowledgeQualityCreationFaults, LeavesTheOutHandleAloneWhenANodeCannotBeMade) {
  MOXIKweManageInstance_HierarchyObject_var manager;
  ASSERT_MOXRC(MOXInstantiateComponent("MOXKweManageInstance_HierarchyObject", manager), MOX_S_OK);
  MOXIKweHierarchyObject_var earlier;
  ASSERT_MOXRC(manager->CreateHierarchyObject(Object("T"), earlier), MOX_S_OK);
  // Both handles name one node, so equal_to below shows that the failed call neither cleared nor
  // replaced the output.
  MOXIKweHierarchyObject_var node = earlier;
  MOXHostFaults::FailNextAllocations(1);
  EXPECT_MOXRC(manager->CreateChildHierarchyObject(Object("I1"), node), MOX_E_OUTOFMEMORY);
  EXPECT_TRUE(equal_to(node, earlier));
}

TEST_F(KnowledgeQualityCreationFaults, RecordsNoTupleWhenItCannotBeMade) {
  MOXListValMOXIQualityProcessingGroup_var groups = Profile("P1")->GetProcessingGroups();
  const MOXICheckReport_var report(groups[1]->GetRuleSet()->FindRuleSet("R", 0)->FindCheck("Check A", 0));
  MOXListValMOXICkeObject_var objects;
  objects.Append(MOXICkeObject_var(Object("I1")));
  // Armed only now that the check is found and the list filled, so the one failing allocation
  // falls inside AddPassedTuple.
  MOXHostFaults::FailNextAllocations(1);
  EXPECT_MOXRC(report->AddPassedTuple(objects, ""), MOX_E_OUTOFMEMORY);
  MOXListValMOXIReportObject_var tuples;
  report->GetTuples(3, tuples);
  EXPECT_EQ(tuples.Size(), 0);
}

}  // namespace
