#pragma once
#include "MOXIDesignQualityResult.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXIQualityProfile.h"

MOX_DEFINE_IID(IID_MOXIDesignQualityResultServices, 0x3c1e2f60, 0x5a0d, 0x4e8b, 0x9d, 0x41, 0x6a, 0x27, 0x0b, 0x5c, 0x11, 0x02);

// The ten operations on design quality results, in slot order. X(name, parameters, arguments).
#define MOX_IDESIGNQUALITYRESULTSERVICES_OPERATIONS(X)                                                        \
  X(GetObjectWeightFromDesignQualityResult,                                                                   \
    (const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject, int& oWeight),           \
    (iResult, iObject, oWeight))                                                                              \
  X(GetElementWeightFromDesignQualityResult,                                                                  \
    (const MOXIDesignQualityResult_var& iResult, const MOXUnicodeString& iId, const bool& iExact, int& oWeight), \
    (iResult, iId, iExact, oWeight))                                                                          \
  X(GetContextWeightFromDesignQualityResult, (const MOXIDesignQualityResult_var& iResult, int& oWeight),     \
    (iResult, oWeight))                                                                                       \
  X(DeleteDesignQualityResult, (const MOXIDesignQualityResult_var& iResult), (iResult))                       \
  X(GetListOfAttachedDesignQualityResult,                                                                     \
    (const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,                                 \
     const MOXUnicodeString& iProfileWeakRef, MOXListValMOXIDesignQualityResult_var& ioResults),              \
    (iObject, iReference, iProfileWeakRef, ioResults))                                                        \
  X(CreateDesignQualityResult,                                                                                \
    (MOXUnicodeString & ioTitle, const MOXUnicodeString& iProfileWeakRef, const MOXUnicodeString& iContent,  \
     MOXIDesignQualityResult_var& oResult),                                                                   \
    (ioTitle, iProfileWeakRef, iContent, oResult))                                                            \
  X(CreateAndAttachDesignQualityResult,                                                                       \
    (MOXUnicodeString & ioTitle, const MOXUnicodeString& iProfileWeakRef, const MOXUnicodeString& iContent,  \
     const MOXBaseUnknown_var& iObject, MOXIDesignQualityResult_var& oResult),                                \
    (ioTitle, iProfileWeakRef, iContent, iObject, oResult))                                                   \
  X(AttachDesignQualityResult, (const MOXBaseUnknown_var& iObject, const MOXIDesignQualityResult_var& iResult), \
    (iObject, iResult))                                                                                       \
  X(GetLatestAttachedDesignQualityResult,                                                                     \
    (const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,                                 \
     const MOXUnicodeString& iProfileWeakRef, MOXIDesignQualityResult_var& ioResult),                         \
    (iObject, iReference, iProfileWeakRef, ioResult))                                                         \
  X(BuildHierarchyFromDesignQualityResult,                                                                    \
    (const MOXIDesignQualityResult_var& iResult, const MOXIQualityProfile_var& iProfile,                     \
     MOXIKweHierarchyObject_var& ioRoot),                                                                     \
    (iResult, iProfile, ioRoot))

// The services on design quality results: create, attach, delete, list, latest, weights, report tree.
class MOXIDesignQualityResultServices : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIDesignQualityResultServices)
  MOX_IDESIGNQUALITYRESULTSERVICES_OPERATIONS(MOX_DECLARE_PURE_OPERATION)
};

using MOXIDesignQualityResultServices_var = MOXVar<MOXIDesignQualityResultServices>;
