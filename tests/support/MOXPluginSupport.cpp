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

// GCC 14's AddressSanitizer runtime takes the records of a loaded module's globals and of a new
// thread from one allocator under two different locks: a module loaded while another thread starts
// one can get the new thread's record, which then dies inside the runtime with no report (the
// fixtures start their servers before they load the plugin). Under that runtime the plugin is loaded
// once before the first test, while the program has one thread; every check stays on. See
// docs/reliability.md.
#if defined(__SANITIZE_ADDRESS__) && !defined(__clang__) && __GNUC__ == 14
namespace {
class PluginLoadedBeforeAnyThread final : public ::testing::Environment {
  // A program that cannot load it is told so by the tests that use it.
  void SetUp() override { (void)MOXLoadPlugin(); }
};
[[maybe_unused]] ::testing::Environment* const kPluginLoadedBeforeAnyThread =
    ::testing::AddGlobalTestEnvironment(new PluginLoadedBeforeAnyThread);
}  // namespace
#endif
