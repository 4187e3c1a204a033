#pragma once
// The plugin as the tests, the benchmarks and the fuzz targets reach it, the way a host does: the
// module loaded by name (only the first load loads), its two components made by name. Header only,
// so that the programs built without the tests use it too.
#include <string>
#include "MOXDictionary.h"
#include "MOXIDesignQualityResult.h"
#include "MOXIDesignQualityResultServices.h"
#include "MOXModuleLoader.h"

struct MOXPluginModule {
  static constexpr const char* kName = "MOXDesignQualityResultModel";

  // False, with the loader's message in oError, when the module cannot be loaded.
  static bool Load(std::string& oError) { return MOXLoadModule(kName, &oError); }

  // The components asked for their interface; null handles when creation failed.
  static MOXIDesignQualityResult_var MakeResult() {
    MOXIDesignQualityResult_var result;
    MOXInstantiateComponent("MOXDesignQualityResult", result);
    return result;
  }
  static MOXIDesignQualityResultServices_var MakeServices() {
    MOXIDesignQualityResultServices_var services;
    MOXInstantiateComponent("MOXDesignQualityResultServices", services);
    return services;
  }
};
