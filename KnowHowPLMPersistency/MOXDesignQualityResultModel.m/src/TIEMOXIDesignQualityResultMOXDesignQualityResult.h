#pragma once
#include "MOXDesignQualityResult.h"
#include "MOXDesignQualityResultModelEntryPoints.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXTie.h"

// MOXIDesignQualityResult on MOXDesignQualityResult.
class TIEMOXIDesignQualityResultMOXDesignQualityResult final
    : public MOXTie<MOXIDesignQualityResult, MOXDesignQualityResult, TIEMOXIDesignQualityResultMOXDesignQualityResult> {
 public:
  static constexpr const char* kInterfaceName = "MOXIDesignQualityResult";
  MOXDQ_API static MOXMetaClass* MetaObject();

  // One override per entry of the interface's list: an operation added there is forwarded without
  // an edit here.
  MOX_IDESIGNQUALITYRESULT_OPERATIONS(MOX_TIE_FORWARD)

  // The object the operations go to.
  MOXDesignQualityResult* Implementation() const noexcept { return Target(); }
};
