/*
 * Builds a report from linked hierarchy nodes and checks which nodes appear, in what order and how
 * deep. The fixture supplies the component that makes the nodes, Build walks them from the top,
 * and Shown flattens the report into text that can be compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "MOXDictionary.h"
#include "MOXDqReport.h"
#include "MOXDqReportBuilder.h"
#include "MOXDqReportWeights.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXSessionComponentFixture.h"

namespace {

class ReportBuilder : public MOXSessionComponentFixture<MOXIKweManageInstance_HierarchyObject_var> {
 protected:
  ReportBuilder() : MOXSessionComponentFixture("MOXKweManageInstance_HierarchyObject") {}
  MOXIKweHierarchyObject_var Node(const char* iPhysicalId) {
    MOXIKweHierarchyObject_var node;
    mComponent->CreateHierarchyObject(Object(iPhysicalId), node);
    return node;
  }
  // The report's nodes, depth first, as "label@depth".
  static std::vector<std::string> Shown(const MOXDqReport& iReport) {
    std::vector<std::string> shown;
    for (const MOXDqReport::Node& node : iReport.Nodes()) shown.push_back(node.physicalId + "@" + std::to_string(node.depth));
    return shown;
  }
};

// A node that a host links under two parents is shown once, where it is met first; many nodes under
// one parent are each shown.
TEST_F(ReportBuilder, ShowsANodeLinkedTwiceOnce) {
  const MOXIKweHierarchyObject_var top = Node("T");
  const MOXIKweHierarchyObject_var shared = Node("I2");
  const MOXIKweHierarchyObject_var first = Node("I1");
  const MOXIKweHierarchyObject_var second = Node("I4");
  ASSERT_TRUE(top && shared && first && second);
  // I1 is linked before I4, so the depth-first walk meets the shared I2 under I1 and leaves it out
  // under I4.
  top->AddChild(first);
  top->AddChild(second);
  first->AddChild(shared);
  second->AddChild(shared);
  std::vector<MOXIKweHierarchyObject_var> many;
  // These are 100 separate nodes with one physical id, which I1 above also has. All must appear,
  // so a repeat is judged by the node and not by its id.
  for (int i = 0; i < 100; ++i) second->AddChild(many.emplace_back(Node("I1")));

  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  // Braces keep this from being read as a function declaration.
  MOXDqReportWeights noWeights{std::string_view()};
  MOXDqReport report;
  MOXDqReportBuilder::Build(top, utilities, noWeights, report);
  std::vector<std::string> expected{"T@0", "I1@1", "I2@2", "I4@1"};
  expected.insert(expected.end(), 100, "I1@2");
  EXPECT_EQ(Shown(report), expected);
}

}  // namespace
