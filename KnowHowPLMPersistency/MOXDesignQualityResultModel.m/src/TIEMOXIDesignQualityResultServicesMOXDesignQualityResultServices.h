#pragma once
#include "MOXDesignQualityResultModelEntryPoints.h"
#include "MOXDesignQualityResultModelExport.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXTie.h"

// MOXIDesignQualityResultServices on MOXDesignQualityResultServices.
class TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices final
    : public MOXTie<MOXIDesignQualityResultServices, MOXDesignQualityResultServices,
                    TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices> {
 public:
  static constexpr const char* kInterfaceName = "MOXIDesignQualityResultServices";
  MOXDQ_API static MOXMetaClass* MetaObject();

  MOX_IDESIGNQUALITYRESULTSERVICES_OPERATIONS(MOX_TIE_FORWARD)
};
