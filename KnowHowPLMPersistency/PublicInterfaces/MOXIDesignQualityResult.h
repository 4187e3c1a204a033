#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXTime.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"

MOX_DEFINE_IID(IID_MOXIDesignQualityResult, 0x3c1e2f60, 0x5a0d, 0x4e8b, 0x9d, 0x41, 0x6a, 0x27, 0x0b, 0x5c, 0x11, 0x01);

// The nineteen operations of one design quality result, in slot order. X(name, parameters, arguments).
// The interface and the tie that forwards to the implementation are both generated from this list.
// Every Get/Set pair copies the value out or in and returns 1 (MOX_S_FALSE), whatever the value:
//   DesignQualityResultContent: the stored JSON text, as given (backslashes are removed only to read it).
//   PLMProfileWeakRef:          the id of the quality profile the result was made with.
//   ProfileName:                the profile's name, as a host sets it.
//   CreationDate:               the server's "modified" date, read by the list; a default date otherwise.
//   OwnerName:                  who created it on the server.
//   Name, Revision:             its key on the server (a uuid, "A" when made by CreateDesignQualityResult).
//   Context:                    the object it was attached to (AttachDesignQualityResult sets it).
//   Title:                      its title.
//   GetProfile:                 loads the profile named by the weak reference; 0 when one was loaded,
//                               else MOX_E_FAIL.
#define MOX_IDESIGNQUALITYRESULT_OPERATIONS(X)                                      \
  X(GetDesignQualityResultContent, (MOXUnicodeString & oContent), (oContent))       \
  X(SetDesignQualityResultContent, (const MOXUnicodeString& iContent), (iContent))  \
  X(GetPLMProfileWeakRef, (MOXUnicodeString & oWeakRef), (oWeakRef))                \
  X(SetPLMProfileWeakRef, (const MOXUnicodeString& iWeakRef), (iWeakRef))           \
  X(GetProfileName, (MOXUnicodeString & oName), (oName))                            \
  X(SetProfileName, (const MOXUnicodeString& iName), (iName))                       \
  X(GetCreationDate, (MOXTime & oDate), (oDate))                                    \
  X(SetCreationDate, (const MOXTime& iDate), (iDate))                               \
  X(GetOwnerName, (MOXUnicodeString & oOwner), (oOwner))                            \
  X(SetOwnerName, (const MOXUnicodeString& iOwner), (iOwner))                       \
  X(GetName, (MOXUnicodeString & oName), (oName))                                   \
  X(SetName, (const MOXUnicodeString& iName), (iName))                              \
  X(GetRevision, (MOXUnicodeString & oRevision), (oRevision))                       \
  X(SetRevision, (const MOXUnicodeString& iRevision), (iRevision))                  \
  X(GetContext, (MOXBaseUnknown_var & oContext), (oContext))                        \
  X(SetContext, (const MOXBaseUnknown_var& iContext), (iContext))                   \
  X(GetTitle, (MOXUnicodeString & oTitle), (oTitle))                                \
  X(SetTitle, (const MOXUnicodeString& iTitle), (iTitle))                           \
  X(GetProfile, (MOXBaseUnknown_var & oProfile), (oProfile))

#define MOX_DECLARE_PURE_OPERATION(name, parameters, arguments) virtual MOXResult name parameters = 0;

// One design quality result in memory.
class MOXIDesignQualityResult : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIDesignQualityResult)
  MOX_IDESIGNQUALITYRESULT_OPERATIONS(MOX_DECLARE_PURE_OPERATION)
};

using MOXIDesignQualityResult_var = MOXVar<MOXIDesignQualityResult>;
using MOXListValMOXIDesignQualityResult_var = MOXListVal<MOXIDesignQualityResult_var>;
