#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "MOXDictionary.h"
#include "MOXDqReport.h"
#include "MOXDqReportPipeline.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXSessionComponentFixture.h"

namespace {

class ReportPipeline : public MOXSessionComponentFixture<MOXIKweManageInstance_HierarchyObject_var> {
 protected:
  ReportPipeline() : MOXSessionComponentFixture("MOXKweManageInstance_HierarchyObject") {
    MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, mUtilities);
  }
  MOXIKweHierarchyObject_var Node(const char* iPhysicalId) {
    MOXIKweHierarchyObject_var node;
    mComponent->CreateHierarchyObject(Object(iPhysicalId), node);
    return node;
  }
  // A top node T with children I1 and I4, its tree's last reference given to the pipeline.
  MOXIKweHierarchyObject_var Tree() {
    MOXIKweHierarchyObject_var top = Node("T");
    top->AddChild(Node("I1"));
    top->AddChild(Node("I4"));
    return top;
  }
  static std::vector<std::string> Shown(const MOXDqReport& iReport) {
    std::vector<std::string> shown;
    for (const MOXDqReport::Node& node : iReport.Nodes()) shown.push_back(node.physicalId + "@" + std::to_string(node.depth));
    return shown;
  }
  MOXIKweQualityRulesUtilities_var mUtilities;
};

const std::string kContent = R"({"T": {"S": {"c1": {"Title": "t", "Weight": "2"}}}})";
void ReadContent(MOXUnicodeString& oContent) { oContent = MOXUnicodeString(kContent); }

// The tree the rebuild gives is read whole and let go; a rebuild that gives none leaves the report empty.
TEST_F(ReportPipeline, ReadsTheRebuiltTreeAndLetsItGo) {
  MOXIKweHierarchyObject_var watched;
  std::uint32_t heldInTree = 0;
  {
    MOXDqReport report;
    MOXDqReportPipeline::Make(ReadContent, [&] {
      MOXIKweHierarchyObject_var tree = Tree();
      watched = tree->GetChildren()[1];
      heldInTree = watched->AddRef() - 1;
      watched->Release();
      return tree;
    }, mUtilities, report);
    EXPECT_EQ(Shown(report), (std::vector<std::string>{"T@0", "I1@1", "I4@1"}));
  }
  // The tree let go of its nodes: a node of it lost the reference its parent held.
  ASSERT_TRUE(watched);
  EXPECT_EQ(watched->AddRef() - 1, heldInTree - 1);
  watched->Release();

  MOXDqReport empty;
  MOXDqReportPipeline::Make(ReadContent, [] { return MOXIKweHierarchyObject_var(); }, mUtilities, empty);
  EXPECT_TRUE(empty.Empty());
}

// What the rebuild throws comes out of the call, whatever it is, once the weights are read.
TEST_F(ReportPipeline, CarriesTheRebuildsFailureToTheCaller) {
  MOXDqReport report;
  EXPECT_THROW(MOXDqReportPipeline::Make(ReadContent, []() -> MOXIKweHierarchyObject_var { throw std::bad_alloc(); }, mUtilities, report),
               std::bad_alloc);
  EXPECT_THROW(MOXDqReportPipeline::Make(ReadContent, []() -> MOXIKweHierarchyObject_var { throw std::runtime_error("no tree"); },
                                         mUtilities, report),
               std::runtime_error);
  EXPECT_TRUE(report.Empty());
}

// Reports made on several threads at once each read their own tree (a server builds them on its threads).
TEST_F(ReportPipeline, MakesReportsOnSeveralThreadsAtOnce) {
  constexpr int kCallers = 4;
  std::vector<MOXIKweHierarchyObject_var> trees;
  for (int i = 0; i < kCallers; ++i) trees.push_back(Tree());
  std::atomic<int> right{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) {
        MOXDqReport report;
        MOXDqReportPipeline::Make(ReadContent, [&] { return trees[i]; }, mUtilities, report);
        if (Shown(report) == std::vector<std::string>{"T@0", "I1@1", "I4@1"} && report.Totals().Checks() == 0) ++right;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(right.load(), kCallers * 5);
}

}  // namespace
