#include "MOXBenchPlugin.h"

#include <stdexcept>
#include <string>
#include "MOXDictionary.h"
#include "MOXModuleLoader.h"
#include "MOXTrace.h"

namespace {

void Load() {
  std::string error;
  if (!MOXLoadModule("MOXDesignQualityResultModel", &error)) {
    throw std::runtime_error("MOXLoadModule(\"MOXDesignQualityResultModel\"): " + error);
  }
}

}  // namespace

MOXIDesignQualityResultServices_var MOXBenchPlugin::Services() {
  Load();
  MOXIDesignQualityResultServices_var services;
  MOXInstantiateComponent("MOXDesignQualityResultServices", services);
  if (!services) throw std::runtime_error("no MOXDesignQualityResultServices");
  return services;
}

MOXIDesignQualityResult_var MOXBenchPlugin::Result(const MOXUnicodeString& iContent) {
  Load();
  MOXIDesignQualityResult_var result;
  MOXInstantiateComponent("MOXDesignQualityResult", result);
  if (!result) throw std::runtime_error("no MOXDesignQualityResult");
  result->SetDesignQualityResultContent(iContent);
  return result;
}
