// Result contents in, weights and a report tree out: the readers of a stored content, reached through
// the services component over the pump session with its profile; and moxdq's report reading the
// same content for the weight of each check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MOXFuzzPlugin.h"
#if MOX_FUZZ_HAVE_REPORT
#include "MOXDqReportWeights.h"
#include "MOXResultContentText.h"
#endif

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

#if MOX_FUZZ_HAVE_REPORT
  MOXDqReportWeights weights(MOXResultContentText::WithoutBackslashes(std::string(reinterpret_cast<const char*>(iData), iSize)));
  for (const char* id : {"BRG.1", "SHA", ""}) {
    const std::uint32_t element = weights.Element(id);
    for (int take = 0; take < 3; ++take) weights.Take(element, "Title");
  }
#endif
  return 0;
}
