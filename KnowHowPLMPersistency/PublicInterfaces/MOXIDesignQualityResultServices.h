#pragma once
#include "MOXIDesignQualityResult.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXIQualityProfile.h"

MOX_DEFINE_IID(IID_MOXIDesignQualityResultServices, 0x3c1e2f60, 0x5a0d, 0x4e8b, 0x9d, 0x41, 0x6a, 0x27, 0x0b, 0x5c, 0x11, 0x02);

// The ten operations on design quality results, in slot order. X(name, parameters, arguments).
// "The call's code" is the result code of the HTTP exchange (docs/http.md); 1 is MOX_S_FALSE.
//   GetObjectWeight...:  as GetElementWeight, for a reference by its own physical id (exact), for any
//                        other object by the paths through its id; MOX_E_FAIL for a non-instance.
//   GetElementWeight...: oWeight is set to 0, then sums (wrapping at 32 bits) the check weights of the
//                        element whose "physicalid" is iId (iExact) or of every element whose key holds
//                        iId; 1, or MOX_E_FAIL for an empty or unreadable content.
//   GetContextWeight...: GetObjectWeight of the result's context; MOX_E_FAIL when it has none.
//   DeleteDesignQualityResult: deletes name and revision on the server; MOX_E_FAIL, nothing sent, when
//                        either is empty; else the call's code. A null result raises the null-handle error.
//   GetListOfAttachedDesignQualityResult: the results attached to iReference (iObject when null).
//                        Without a filter ioResults is replaced; with one (iProfileWeakRef, or iReference
//                        given: iObject's id in the content) the matching results are appended. 1 for an
//                        empty answer of a call that succeeded; MOX_E_FAIL, ioResults untouched, for no
//                        physical id, no Url or a short value line; else the call's code.
//   CreateDesignQualityResult: a new name, revision A; an empty ioTitle becomes the name. oResult is set
//                        before sending, so it is there even when the call fails; the call's code.
//   CreateAndAttachDesignQualityResult: Create, then Attach to iObject when Create succeeded; Create's
//                        code when it failed, else Attach's (call the two to tell which step failed).
//   AttachDesignQualityResult: connects the result to iObject; sets the result's context first, whatever
//                        follows; MOX_E_FAIL for a null result or an object without a readable revision
//                        and PLM_ExternalID; else the call's code.
//   GetLatestAttachedDesignQualityResult: of GetListOf...'s results, the one created last (the first of
//                        equal dates) into ioResult, which should come in null; the list's code.
//   BuildHierarchyFromDesignQualityResult: the report tree of the content under ioRoot, each element's
//                        checks matched against iProfile (null matches none); 1, also for an empty
//                        content; MOX_E_FAIL for a null result or an unreadable content.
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
