// Result contents in, weights and a report tree out: the readers of a stored content, reached through
// the services component over the pump session with its profile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MOXFuzzPlugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MOXFuzzPlugin::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  static const MOXIDesignQualityResultServices_var services = MOXFuzzPlugin::Services();
  static const MOXIQualityProfile_var profile = MOXFuzzPlugin::Profile();
  static const MOXBaseUnknown_var reference = MOXFuzzPlugin::Object("PMP");
  static const MOXBaseUnknown_var instance = MOXFuzzPlugin::Object("BRG.1");

  MOXIDesignQualityResult_var result = MOXFuzzPlugin::Result();
  result->SetDesignQualityResultContent(MOXUnicodeString(std::string(reinterpret_cast<const char*>(iData), iSize)));

  int weight = 0;
  services->GetElementWeightFromDesignQualityResult(result, MOXUnicodeString("BRG.1"), true, weight);
  services->GetElementWeightFromDesignQualityResult(result, MOXUnicodeString("SHA"), false, weight);
  services->GetObjectWeightFromDesignQualityResult(result, instance, weight);
  result->SetContext(reference);
  services->GetContextWeightFromDesignQualityResult(result, weight);

  MOXIKweHierarchyObject_var root;
  services->BuildHierarchyFromDesignQualityResult(result, profile, root);
  return 0;
}
