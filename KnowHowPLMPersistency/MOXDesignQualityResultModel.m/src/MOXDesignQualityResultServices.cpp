/*
 * Traces the construction and destruction of the services component, which declares no data of its
 * own, and defines its class operations through a macro.
 */
#include "MOXDesignQualityResultServices.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXMetaObjectSupport.h"

MOXDesignQualityResultServices::MOXDesignQualityResultServices() {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - constructor");
}

MOXDesignQualityResultServices::~MOXDesignQualityResultServices() {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - destructor");
}

MOX_DEFINE_LIBRARY_CLASS_OPERATIONS(MOXDesignQualityResultServices)
