// Operations whose group has not landed yet. Each group deletes its block when it lands.
#include "MOXDesignQualityResultServices.h"

// Query
MOXResult MOXDesignQualityResultServices::GetListOfAttachedDesignQualityResult(const MOXBaseUnknown_var&,
                                                                               const MOXBaseUnknown_var&,
                                                                               const MOXUnicodeString&,
                                                                               MOXListValMOXIDesignQualityResult_var&) {
  // The parameters are unnamed because none is read: the caller's list keeps what it held, and the
  // code alone says that no search took place.
  return MOX_E_NOTIMPL;
}
MOXResult MOXDesignQualityResultServices::GetLatestAttachedDesignQualityResult(const MOXBaseUnknown_var&,
                                                                               const MOXBaseUnknown_var&,
                                                                               const MOXUnicodeString&,
                                                                               MOXIDesignQualityResult_var&) {
  // Answers by itself, without going through the list operation above. The caller's handle is not
  // cleared, so a result it already held is still there afterwards.
  return MOX_E_NOTIMPL;
}
