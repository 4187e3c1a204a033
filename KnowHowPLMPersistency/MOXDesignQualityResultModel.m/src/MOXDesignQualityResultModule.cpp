#include "MOXDesignQualityResultModelExport.h"

// Marker that tells the host this is one of its modules.
extern "C++" MOXDQ_API int TARVONE_KFW2_INTERNAL_MOXDesignQualityResultModel() { return 1; }
