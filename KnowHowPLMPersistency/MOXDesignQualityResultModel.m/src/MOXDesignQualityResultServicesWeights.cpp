// Weights: the sum of the check weights that a result's content records for an element, an object
// or the result's own context.
#include <algorithm>
#include <array>
#include <string_view>
#include "MOXDesignQualityResultServices.h"
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXResultContentLoader.h"

namespace {

// Members of an element object that never hold a ruleset entry here.
constexpr std::array<std::string_view, 5> kNonRulesetMembers = {"TS", "physicalid", "#ele", "label", "fn"};

bool IsNonRulesetMember(std::string_view iName) {
  return std::find(kNonRulesetMembers.begin(), kNonRulesetMembers.end(), iName) != kNonRulesetMembers.end();
}

// Weights wrap like the host's 32-bit integers instead of overflowing into undefined behaviour.
int AddWrapping(int iA, int iB) {
  return static_cast<int>(static_cast<unsigned int>(iA) + static_cast<unsigned int>(iB));
}

// The member's value as the element object; a value that is not an object gives an empty one.
void TakeElement(const MOXOmxJsonObject& iContent, const MOXUnicodeString& iKey, MOXOmxJsonObject& ioElement) {
  if (MOXFailed(iContent.GetJsonObject(iKey, ioElement))) ioElement = MOXOmxJsonObject();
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
  MOXUnicodeString text;
  iResult->GetDesignQualityResultContent(text);
  if (text.IsEmpty()) return MOX_E_FAIL;
  MOXOmxJsonObject content;
  if (MOXFailed(MOXResultContentLoader::Load(text, content))) return MOX_E_FAIL;

  MOXOmxOSet keys;
  content.GetKeys(keys);
  const MOXOmxKeyString physicalIdKey("physicalid");
  // One element object and one text for the whole walk: a loaded object reuses its storage when it
  // is taken again, which saves making and freeing one per element.
  MOXOmxJsonObject element;
  MOXUnicodeString physicalId;
  for (const MOXUnicodeString& key : keys) {
    // Each mode reads only what it compares: exact mode the "physicalid", the other the key.
    if (iExact) {
      TakeElement(content, key, element);
      physicalId.UTF8().clear();
      element.GetString(physicalIdKey, physicalId);
      if (physicalId == iId) {
        oWeight = AddWrapping(oWeight, SumElementCheckWeights(element));
        break;
      }
    } else if (key.SearchSubString(iId, 0, 1) != -1) {
      TakeElement(content, key, element);
      oWeight = AddWrapping(oWeight, SumElementCheckWeights(element));
    }
  }
  return MOX_S_FALSE;  // success is reported as 1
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
  const MOXOmxKeyString weightKey("Weight");
  MOXOmxOSet members;
  iElement.GetKeys(members);
  // Reused from one entry and check to the next; a failed take leaves them as they were, and is
  // skipped.
  MOXOmxOSet checkKeys;
  MOXOmxJsonObject entry;
  MOXOmxJsonObject check;
  MOXUnicodeString weightText;
  for (const MOXUnicodeString& member : members) {
    if (IsNonRulesetMember(member.View())) continue;
    if (MOXFailed(iElement.GetJsonObject(member, entry))) continue;
    // Only the two levels below the element count: the entry's members are its checks.
    entry.GetKeys(checkKeys);
    for (const MOXUnicodeString& checkKey : checkKeys) {
      if (MOXFailed(entry.GetJsonObject(checkKey, check))) continue;
      weightText.UTF8().clear();
      check.GetString(weightKey, weightText);
      int weight = 0;
      if (weightText.ConvertToNum(&weight, "%d")) sum = AddWrapping(sum, weight);
    }
  }
  return sum;
}
