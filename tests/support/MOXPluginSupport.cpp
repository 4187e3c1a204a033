#include "MOXPluginSupport.h"
#include "MOXDictionary.h"
#include "MOXModuleLoader.h"

::testing::AssertionResult MOXLoadPlugin() {
  std::string error;
  if (MOXLoadModule("MOXDesignQualityResultModel", &error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "MOXLoadModule(\"MOXDesignQualityResultModel\") failed: " << error;
}

MOXIDesignQualityResult_var MOXMakeResult() {
  MOXIDesignQualityResult_var result;
  MOXInstantiateComponent("MOXDesignQualityResult", result);
  return result;
}

MOXIDesignQualityResultServices_var MOXMakeServices() {
  MOXIDesignQualityResultServices_var services;
  MOXInstantiateComponent("MOXDesignQualityResultServices", services);
  return services;
}

MOXPluginTrace::MOXPluginTrace() : mCapture("MOXDesignQualityResultTrace") {}
