/*
 * Defines the exported functions of the services tie; both delegate to the template, which keeps
 * one metaclass for the whole tie class and makes it on first use.
 */
#include "TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices.h"

MOXMetaClass* TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices::MetaObject() { return TieMetaObject(); }

MOXBaseUnknown* CreateTIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices(MOXBaseUnknown* iImplementation,
                                                                                       MOXBaseUnknown* iSecond) {
  return TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices::Create(iImplementation, iSecond);
}
