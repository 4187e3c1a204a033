/*
 * Makes the plugin's components for the benchmarks, turning a failed load or a null component into
 * an exception, so that a returned handle is never null.
 */
#include "MOXBenchPlugin.h"

#include <stdexcept>
#include <string>
#include "MOXPluginModule.h"

namespace {

void Load() {
  std::string error;
  if (!MOXPluginModule::Load(error)) {
    throw std::runtime_error(std::string("MOXLoadModule(\"") + MOXPluginModule::kName + "\"): " + error);
  }
}

}  // namespace

MOXIDesignQualityResultServices_var MOXBenchPlugin::Services() {
  // Loading is asked for on each call, so neither method relies on the other having run first.
  Load();
  MOXIDesignQualityResultServices_var services = MOXPluginModule::MakeServices();
  if (!services) throw std::runtime_error("no MOXDesignQualityResultServices");
  return services;
}

MOXIDesignQualityResult_var MOXBenchPlugin::Result(const MOXUnicodeString& iContent) {
  Load();
  MOXIDesignQualityResult_var result = MOXPluginModule::MakeResult();
  if (!result) throw std::runtime_error("no MOXDesignQualityResult");
  result->SetDesignQualityResultContent(iContent);
  return result;
}
