// The report tree rebuilt from a result's content, each element's checks matched against a profile.
#include "MOXDesignQualityResultServices.h"
#include "MOXDictionary.h"
#include "MOXElementCheckMatcher.h"
#include "MOXIKweManageInstance_HierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXJsonObjectViewWalk.h"
#include "MOXKweManageInstance_HierarchyObject.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXReportTreeBuilder.h"
#include "MOXResultContentLoader.h"

MOXResult MOXDesignQualityResultServices::BuildHierarchyFromDesignQualityResult(const MOXIDesignQualityResult_var& iResult,
                                                                                const MOXIQualityProfile_var& iProfile,
                                                                                MOXIKweHierarchyObject_var& ioRoot) {
  if (!iResult) return MOX_E_FAIL;
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  if (!utilities) return MOX_E_FAIL;
  MOXIKweManageInstance_HierarchyObject_var rootManager;
  const MOXResult created = MOXInstantiateComponent(MOXKweManageInstance_HierarchyObject::kComponentName, rootManager);
  if (!rootManager || MOXFailed(created)) return MOX_E_FAIL;

  const MOXResultContentSource text(iResult);
  if (MOXFailed(text.Read()) || text.Text().empty()) return MOX_S_FALSE;
  MOXOmxJsonObject content;
  if (MOXFailed(MOXResultContentLoader::Load(text, content))) return MOX_E_FAIL;

  MOXIKweManageInstance_HierarchyObject_var nodeManager;
  MOXInstantiateComponent(MOXKweManageInstance_HierarchyObject::kComponentName, nodeManager);
  if (!nodeManager) return MOX_E_FAIL;

  MOXReportTreeBuilder tree(utilities, rootManager, nodeManager, ioRoot);
  // An element's path makes one new node as a rule.
  tree.Reserve(MOXJsonObjectViewWalk::MemberCountHint(content.View()));
  MOXElementCheckMatcher matcher(iProfile);
  // A member that is not an object is matched as an element without members.
  const MOXJsonObjectView noElement;
  MOXJsonObjectViewWalk::VisitMembers(content.View(), [&](std::string_view iKey, const MOXJsonObjectView* iElement) {
    tree.Walk(iKey);
    MatchPLMProfileVolToDesignQualitySave(tree.Current(), matcher, iElement ? *iElement : noElement);
    return true;
  });
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResultServices::MatchPLMProfileVolToDesignQualitySave(const MOXIKweHierarchyObject_var& iNode,
                                                                                MOXElementCheckMatcher& ioMatcher,
                                                                                const MOXJsonObjectView& iElement) {
  ioMatcher.Match(iNode, iElement);
  return MOX_S_FALSE;
}
