// Weights: the sum of the check weights that a result's content records for an element, an object
// or the result's own context.
#include <string_view>
#include "MOXCheckContent.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXJsonObjectViewWalk.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXResultContentLoader.h"
#include "MOXResultContentText.h"

namespace {

// Weights wrap like the host's 32-bit integers instead of overflowing into undefined behaviour.
int AddWrapping(int iA, int iB) {
  return static_cast<int>(static_cast<unsigned int>(iA) + static_cast<unsigned int>(iB));
}

// The element's checks are read where they lie in the parsed content: nothing is copied per check,
// and the walk is compiled in here, without a call per member.
int SumElementCheckWeights(const MOXJsonObjectView& iElement) {
  using Walk = MOXJsonObjectViewWalk;
  int sum = 0;
  Walk::VisitMembers(iElement, [&sum](std::string_view iMember, const MOXJsonObjectView* iEntry) {
    if (MOXResultContentText::IsElementAttribute(iMember) || !iEntry) return true;
    // Only the two levels below the element count: the entry's members are its checks.
    Walk::VisitMembers(*iEntry, [&sum](std::string_view, const MOXJsonObjectView* iCheck) {
      std::string_view weightText;
      int weight = 0;
      if (iCheck && Walk::GetString(*iCheck, MOXResultContentText::kCheckWeight, weightText) &&
          MOXCheckContent::ReadWeight(weightText, weight)) {
        sum = AddWrapping(sum, weight);
      }
      return true;
    });
    return true;
  });
  return sum;
}

}  // namespace

MOXResult MOXDesignQualityResultServices::GetObjectWeightFromDesignQualityResult(const MOXIDesignQualityResult_var& iResult,
                                                                                 const MOXBaseUnknown_var& iObject,
                                                                                 int& oWeight) {
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  if (!utilities) return MOX_E_FAIL;
  const MOXIInstance_var instance(iObject);
  if (!instance) return MOX_E_FAIL;

  // A reference is matched by its own physical id, anything else by the paths that run through it.
  bool isReference = false;
  utilities->IsInstanceOfType(instance, "PLMCoreReference", isReference);
  MOXUnicodeString id;
  utilities->GetPhysicalId(instance, id);
  if (id.IsEmpty()) {
    MOXBaseUnknown_var plmObject;
    utilities->GetPLMObject(instance, plmObject);
    const MOXIInstance_var plmInstance(plmObject);
    if (!!plmInstance) utilities->GetPhysicalId(plmInstance, id);
  }
  return GetElementWeightFromDesignQualityResult(iResult, id, isReference, oWeight);
}

MOXResult MOXDesignQualityResultServices::GetElementWeightFromDesignQualityResult(const MOXIDesignQualityResult_var& iResult,
                                                                                  const MOXUnicodeString& iId,
                                                                                  const bool& iExact, int& oWeight) {
  oWeight = 0;
  const MOXResultContentSource text(iResult);
  if (text.Text().empty()) return MOX_E_FAIL;
  MOXOmxJsonObject content;
  if (MOXFailed(MOXResultContentLoader::Load(text, content))) return MOX_E_FAIL;

  const std::string_view id = iId.View();
  // A member that is not an object counts as an empty element.
  const MOXJsonObjectView noElement;
  // The walk over every element is compiled in here too: no call per element.
  MOXJsonObjectViewWalk::VisitMembers(content.View(), [&](std::string_view iKey, const MOXJsonObjectView* iElement) {
    const MOXJsonObjectView& element = iElement ? *iElement : noElement;
    // Each mode reads only what it compares: exact mode the "physicalid", the other the key.
    if (iExact) {
      // A missing or non-text id reads as empty (which an empty id matches).
      std::string_view physicalId;
      if (!MOXJsonObjectViewWalk::GetString(element, MOXResultContentText::kPhysicalId, physicalId)) physicalId = {};
      if (!iId.IsDecodedFrom(physicalId)) return true;
      oWeight = AddWrapping(oWeight, SumElementCheckWeights(element));
      return false;
    }
    if (iKey.find(id) != std::string_view::npos) oWeight = AddWrapping(oWeight, SumElementCheckWeights(element));
    return true;
  });
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResultServices::GetContextWeightFromDesignQualityResult(const MOXIDesignQualityResult_var& iResult,
                                                                                  int& oWeight) {
  MOXBaseUnknown_var context;
  iResult->GetContext(context);
  if (!context) return MOX_E_FAIL;
  return GetObjectWeightFromDesignQualityResult(iResult, context, oWeight);
}
