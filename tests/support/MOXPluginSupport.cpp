/*
 * Forwards to MOXPluginModule and turns a failed load into a gtest failure, so that an ASSERT_TRUE
 * on it prints the module name and the loader's message.
 */
#include "MOXPluginSupport.h"
#include "MOXPluginModule.h"

::testing::AssertionResult MOXLoadPlugin() {
  std::string error;
  if (MOXPluginModule::Load(error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "MOXLoadModule(\"" << MOXPluginModule::kName << "\") failed: " << error;
}

MOXIDesignQualityResult_var MOXMakeResult() { return MOXPluginModule::MakeResult(); }

MOXIDesignQualityResultServices_var MOXMakeServices() { return MOXPluginModule::MakeServices(); }

MOXPluginTrace::MOXPluginTrace() : mCapture("MOXDesignQualityResultTrace") {}
