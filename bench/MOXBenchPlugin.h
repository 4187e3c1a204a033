#pragma once
// The plugin as a host reaches it: loaded with MOXLoadModule, components made by name. Each call
// throws std::runtime_error when that path fails, which ends the case with the reason.
#include "MOXIDesignQualityResult.h"
#include "MOXIDesignQualityResultServices.h"

class MOXBenchPlugin {
 public:
  static MOXIDesignQualityResultServices_var Services();
  // A new result holding iContent.
  static MOXIDesignQualityResult_var Result(const MOXUnicodeString& iContent);
};
