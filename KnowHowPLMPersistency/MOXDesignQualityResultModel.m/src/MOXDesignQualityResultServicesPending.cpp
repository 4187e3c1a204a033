// Operations whose group has not landed yet. Each group deletes its block when it lands.
#include "MOXDesignQualityResultServices.h"

// Authoring
MOXResult MOXDesignQualityResultServices::CreateDesignQualityResult(MOXUnicodeString&, const MOXUnicodeString&,
                                                                    const MOXUnicodeString&,
                                                                    MOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}
MOXResult MOXDesignQualityResultServices::AttachDesignQualityResult(const MOXBaseUnknown_var&,
                                                                    const MOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}
MOXResult MOXDesignQualityResultServices::DeleteDesignQualityResult(const MOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}
MOXResult MOXDesignQualityResultServices::CreateAndAttachDesignQualityResult(MOXUnicodeString&,
                                                                             const MOXUnicodeString&,
                                                                             const MOXUnicodeString&,
                                                                             const MOXBaseUnknown_var&,
                                                                             MOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}

// Query
MOXResult MOXDesignQualityResultServices::GetListOfAttachedDesignQualityResult(const MOXBaseUnknown_var&,
                                                                               const MOXBaseUnknown_var&,
                                                                               const MOXUnicodeString&,
                                                                               MOXListValMOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}
MOXResult MOXDesignQualityResultServices::GetLatestAttachedDesignQualityResult(const MOXBaseUnknown_var&,
                                                                               const MOXBaseUnknown_var&,
                                                                               const MOXUnicodeString&,
                                                                               MOXIDesignQualityResult_var&) {
  return MOX_E_NOTIMPL;
}
