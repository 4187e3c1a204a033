#pragma once
// What the plugin exports besides its classes' own headers: the marker the host looks for and the
// ties. Hosts do not call these: they load the plugin and make components by name. A program that
// links the plugin can make a tie over an implementation object it made itself.
#include "MOXBaseUnknown.h"
#include "MOXDesignQualityResultModelExport.h"

// Marker that tells the host the library is one of its modules; answers 1.
MOXDQ_API int TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel();

// The ties, defined inside the plugin: MOXIDesignQualityResult on MOXDesignQualityResult and
// MOXIDesignQualityResultServices on MOXDesignQualityResultServices. A tie answers its interface;
// QueryInterface(IID_MOXBaseUnknown) on it answers the implementation object behind it.
class TIEMOXIDesignQualityResultMOXDesignQualityResult;
class TIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices;

// A new tie over iImplementation, with one reference, or null when no memory could be had.
MOXDQ_API MOXBaseUnknown* CreateTIEMOXIDesignQualityResultMOXDesignQualityResult(MOXBaseUnknown* iImplementation,
                                                                                 MOXBaseUnknown* iSecond);
MOXDQ_API MOXBaseUnknown* CreateTIEMOXIDesignQualityResultServicesMOXDesignQualityResultServices(
    MOXBaseUnknown* iImplementation, MOXBaseUnknown* iSecond);
