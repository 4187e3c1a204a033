#pragma once
// The floor of the report tree rebuild: the host calls alone. A rebuild of a content makes a fixed
// sequence of calls on the host's objects (instance lookups, nodes, rulesets, and for each check
// outcome the check lookup, the tuple add, the tuple and object reads, the check add and the instance
// read). This works that sequence out once, from the content parsed beforehand, and then makes
// exactly those calls, in the same order, with the same handles and counts: no parse, no matching,
// no building of its own. The rebuild's time less this and the parse is what the library adds.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "MOXICheckReport.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXIQualityProfile.h"

class MOXBenchHostCalls {
 public:
  // The session that the content's elements belong to must be current. Throws std::runtime_error
  // when the content does not parse or a host component cannot be made.
  MOXBenchHostCalls(const std::string& iContent, const MOXIQualityProfile_var& iProfile);

  // One rebuild's calls; the root node, as the rebuild gives it.
  MOXIKweHierarchyObject_var Run();
  std::size_t Steps() const noexcept { return mSteps.size(); }

 private:
  enum class Op : std::uint8_t {
    FindTop,           // FindInstance(id, null); a found reference becomes the element's instance
    FindUnderCurrent,  // FindInstance(id, the current node's instance)
    FindUnderElement,  // FindInstance(id, the element's instance)
    Enter,             // the node made before for an id becomes current
    MakeNode,          // CreateHierarchyObject or CreateChildHierarchyObject, hung below the current node
    RegisterRoot,      // RegisterRootHierarchyObject of the current node
    StartElement,      // the element's own memory of the matcher is forgotten
    FindGroup,         // GetProcessingGroups, then each group's ruleset and name up to the one named
    UseGroup,          // the group found before for that name in this rebuild
    GroupRuleSet,      // the group's ruleset, then FindRuleSet(name) in it
    InnerRuleSet,      // FindRuleSet(name) in the ruleset found before
    Outcome,           // one check outcome's calls
  };
  struct Step {
    Op op;
    bool flag = false;        // MakeNode: as a child; Outcome: the check is looked up (not known yet)
    std::uint8_t status = 0;  // Outcome: 0 failed, 1 passed, 2 other
    std::uint32_t text = 0;   // an id, a name or a title in mTexts
    std::uint32_t number = 0; // Enter/MakeNode: the node; FindGroup: groups read; Outcome: the check's slot
    std::uint32_t group = 0;  // FindGroup/UseGroup: the group's place among those of this rebuild
  };

  void Plan(const std::string& iContent);
  void PlanElement(const void* iElement);
  std::uint32_t Text(std::string_view iText);

  MOXIQualityProfile_var mProfile;
  MOXIKweQualityRulesUtilities_var mUtilities;
  MOXIKweManageInstance_HierarchyObject_var mRootManager;
  MOXIKweManageInstance_HierarchyObject_var mNodeManager;
  std::vector<Step> mSteps;
  std::vector<MOXUnicodeString> mTexts;
  std::unordered_map<std::string, std::uint32_t> mTextPlaces;  // while planning
  std::size_t mNodes = 0;
  std::size_t mSlots = 0;
  std::size_t mGroupCount = 0;
  std::unordered_map<std::string, std::uint32_t> mGroupPlaces;  // while planning
  std::vector<MOXIQualityProcessingGroup_var> mPlanGroups;      // while planning
  // The planning's view of the host state it walks through, as the rebuild sees it.
  MOXIInstance_var mPlanFound;
  MOXIInstance_var mPlanElement;
  std::vector<MOXIInstance_var> mPlanNodeInstances;
};
