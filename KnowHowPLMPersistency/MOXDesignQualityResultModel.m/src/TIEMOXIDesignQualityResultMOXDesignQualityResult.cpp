/*
 * Gives the tie template's static metaclass getter and creation function plain, non-template names
 * that code outside the plugin can link to.
 */
#include "TIEMOXIDesignQualityResultMOXDesignQualityResult.h"

MOXMetaClass* TIEMOXIDesignQualityResultMOXDesignQualityResult::MetaObject() { return TieMetaObject(); }

MOXBaseUnknown* CreateTIEMOXIDesignQualityResultMOXDesignQualityResult(MOXBaseUnknown* iImplementation,
                                                                       MOXBaseUnknown* iSecond) {
  return TIEMOXIDesignQualityResultMOXDesignQualityResult::Create(iImplementation, iSecond);
}
