#pragma once
// What the plugin fuzz targets share: the plugin reached as a host reaches it, over a fixed session.
#include "MOXIDesignQualityResult.h"
#include "MOXIDesignQualityResultServices.h"
#include "MOXIQualityProfile.h"

class MOXFuzzPlugin {
 public:
  // Loads the plugin from the build tree (unless MOX_MODULE_PATH says otherwise) and makes the pump
  // session of tests/data/tree current. Aborts when either fails: a fuzz run without them is void.
  static void Start();
  static MOXIDesignQualityResultServices_var Services();
  static MOXIDesignQualityResult_var Result();
  // The session's profile "PRF" and object by physical id.
  static MOXIQualityProfile_var Profile();
  static MOXBaseUnknown_var Object(const char* iPhysicalId);
};
