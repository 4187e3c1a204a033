// Result contents in, weights and a report tree out: the readers of a stored content, reached through
// the services component over the pump session with its profile; and moxdq's report reading the
// same content for the weight of each check, which must sum to the library's weight of each element
// (a difference aborts).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MOXFuzzPlugin.h"
#if MOX_FUZZ_HAVE_REPORT
#include <simdjson.h>

#include "MOXDqReportWeights.h"
#include "MOXResultContentText.h"
#endif

#if MOX_FUZZ_HAVE_REPORT
namespace {

// The content's member names, repeats included; none when it is no JSON object. Only to choose the
// ids compared: the weights themselves are read by the two readers under test.
std::vector<std::string> ContentKeys(const std::string& iText) {
  std::vector<std::string> keys;
  simdjson::dom::parser parser;
  simdjson::dom::object content;
  if (parser.parse(iText).get_object().get(content)) return keys;
  for (const auto member : content) keys.emplace_back(member.key);
  return keys;
}

// The library's weight of id E (every element whose key holds E) against the report's: the sum of its
// elements known by the ids of those keys. Compared only where the two select the same elements: no
// key outside them ends in one of their ids (the report knows an element by its last id alone).
void CompareWeights(const MOXIDesignQualityResultServices_var& iServices, const MOXIDesignQualityResult_var& iResult,
                    const std::string& iText) {
  const std::vector<std::string> keys = ContentKeys(iText);
  const MOXDqReportWeights weights(iText);
  std::set<std::string> compared;
  for (const std::string& key : keys) {
    const std::string id(MOXDqReportWeights::ElementIdOf(key));
    if (compared.size() >= 16 || !compared.insert(id).second) continue;
    std::set<std::string_view> selected;  // the report's ids of the keys that hold id
    for (const std::string& other : keys)
      if (other.find(id) != std::string::npos) selected.insert(MOXDqReportWeights::ElementIdOf(other));
    bool same = true;
    for (const std::string& other : keys)
      same = same && (other.find(id) != std::string::npos || !selected.count(MOXDqReportWeights::ElementIdOf(other)));
    if (!same) continue;
    std::uint32_t reported = 0;
    for (const std::string_view element : selected)
      reported += static_cast<std::uint32_t>(weights.Sum(weights.Element(element)));
    int weight = 0;
    if (iServices->GetElementWeightFromDesignQualityResult(iResult, MOXUnicodeString(id), false, weight) != MOX_S_FALSE)
      return;  // the library refused the content: moxdq shows no report of it
    if (static_cast<std::uint32_t>(weight) != reported) {
      std::fprintf(stderr, "weight of \"%s\": the library sums %d, the report %d\n", id.c_str(), weight,
                   static_cast<int>(reported));
      std::abort();
    }
  }
}

}  // namespace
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
  const std::string text = MOXResultContentText::WithoutBackslashes(std::string(reinterpret_cast<const char*>(iData), iSize));
  MOXDqReportWeights weights(text);
  for (const char* id : {"BRG.1", "SHA", ""}) {
    const std::uint32_t element = weights.Element(id);
    for (int take = 0; take < 3; ++take) weights.Take(element, "Title");
  }
  CompareWeights(services, result, text);
#endif
  return 0;
}
