// Weights: the sum of the check weights that a result's content records for an element, an object
// or the result's own context.
#include <string_view>
#include "MOXDesignQualityResultServices.h"
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXResultContentLoader.h"
#include "MOXResultContentText.h"

namespace {

// Weights wrap like the host's 32-bit integers instead of overflowing into undefined behaviour.
int AddWrapping(int iA, int iB) {
  return static_cast<int>(static_cast<unsigned int>(iA) + static_cast<unsigned int>(iB));
}

}  // namespace

MOXResult MOXDesignQualityResultServices::GetObjectWeightFromDesignQualityResult(const MOXIDesignQualityResult_var& iResult,
                                                                                 const MOXBaseUnknown_var& iObject,
                                                                                 int& oWeight) {
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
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
  if (text.Text().IsEmpty()) return MOX_E_FAIL;
  MOXOmxJsonObject content;
  if (MOXFailed(MOXResultContentLoader::Load(text.Text(), content))) return MOX_E_FAIL;

  const MOXOmxKeyString physicalIdKey(MOXResultContentText::kPhysicalId);
  const std::string_view id = iId.View();
  // A member that is not an object counts as an empty element.
  const MOXOmxJsonObject noElement;
  // One text for the whole walk: its storage is reused from one element to the next.
  MOXUnicodeString physicalId;
  content.VisitMembers([&](std::string_view iKey, const MOXOmxJsonObject* iElement) {
    const MOXOmxJsonObject& element = iElement ? *iElement : noElement;
    // Each mode reads only what it compares: exact mode the "physicalid", the other the key.
    if (iExact) {
      physicalId.Clear();
      element.GetString(physicalIdKey, physicalId);
      if (physicalId != iId) return true;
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

int MOXDesignQualityResultServices::SumElementCheckWeights(const MOXOmxJsonObject& iElement) {
  int sum = 0;
  const MOXOmxKeyString weightKey(MOXResultContentText::kCheckWeight);
  MOXUnicodeString weightText;  // reused from one check to the next
  iElement.VisitMembers([&](std::string_view iMember, const MOXOmxJsonObject* iEntry) {
    if (MOXResultContentText::IsElementAttribute(iMember) || !iEntry) return true;
    // Only the two levels below the element count: the entry's members are its checks.
    iEntry->VisitMembers([&](std::string_view, const MOXOmxJsonObject* iCheck) {
      if (!iCheck) return true;
      weightText.Clear();
      iCheck->GetString(weightKey, weightText);
      int weight = 0;
      if (weightText.ConvertToNum(&weight, "%d")) sum = AddWrapping(sum, weight);
      return true;
    });
    return true;
  });
  return sum;
}
