/*
 * Loads the plugin, makes a fixed session current and hands the fuzz targets the components and
 * session objects they work on. Start has to run first, because Profile and Object search the
 * session that it loads.
 */
#include "MOXFuzzPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "MOXIInstance.h"
#include "MOXPluginModule.h"
#include "MOXPLMSession.h"
#include "MOXPLMSessionLoader.h"

namespace {
[[noreturn]] void Abort(const std::string& iWhat) {
  std::fprintf(stderr, "fuzz set-up failed: %s\n", iWhat.c_str());
  std::abort();
}

std::shared_ptr<MOXPLMSession>& Session() {
  // Empty until Start has the loader fill it through this reference, then kept until the process
  // ends.
  static std::shared_ptr<MOXPLMSession> session;
  return session;
}
}  // namespace

void MOXFuzzPlugin::Start() {
  setenv("MOX_MODULE_PATH", MOX_LIBRARY_DIR, 0);
  std::string error;
  if (!MOXPluginModule::Load(error)) Abort(error);
  if (MOXFailed(MOXPLMSessionLoader::LoadFile(std::string(MOX_SOURCE_DIR) + "/tests/data/tree/pump.session.json",
                                              Session(), error))) {
    Abort(error);
  }
  MOXPLMSession::SetCurrent(Session());
  // One of each is made and dropped here, so that a missing one stops the run before the first
  // input.
  if (!Services() || !Result() || !Profile()) Abort("the components or the profile cannot be made");
}

MOXIDesignQualityResultServices_var MOXFuzzPlugin::Services() { return MOXPluginModule::MakeServices(); }

MOXIDesignQualityResult_var MOXFuzzPlugin::Result() { return MOXPluginModule::MakeResult(); }

MOXIQualityProfile_var MOXFuzzPlugin::Profile() { return MOXIQualityProfile_var(Session()->FindProfile("PRF")); }

MOXBaseUnknown_var MOXFuzzPlugin::Object(const char* iPhysicalId) {
  return MOXBaseUnknown_var(MOXIInstance_var(Session()->FindObject(iPhysicalId)));
}
