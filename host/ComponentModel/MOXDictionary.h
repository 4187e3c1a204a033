#pragma once
#include "MOXBaseUnknown.h"
#include "MOXHostExport.h"
#include "MOXMetaClass.h"
#include "MOXVar.h"

// Creation function of a named component: a new object with one reference, or null.
using MOXCreationFunction = MOXBaseUnknown* (*)();
// Tie creation function: a new tie over the implementation object, or null.
using MOXTieCreationFunction = MOXBaseUnknown* (*)(MOXBaseUnknown* iImplementation, MOXBaseUnknown* iSecond);
using MOXConditionFunction = int (*)(MOXBaseUnknown* iImplementation);

// The two registries: component name to creation function, (class, interface) to tie creation function.
class MOXHOST_API MOXFillDictionary {
 public:
  static void Register(MOXMetaClass* iImplementationMeta, MOXMetaClass* iInterfaceMeta, MOXTieCreationFunction iCreateTie,
                       MOXConditionFunction iCondition, int iFlag);
  static void RegisterFunctionCreation(const char* iComponentName, MOXCreationFunction iCreate);

  // Lookups, for the host itself and for tests.
  static MOXCreationFunction FindCreationFunction(const char* iComponentName);
  // Walks the class and its base classes; null when no tie is registered for the interface.
  static MOXTieCreationFunction FindTieCreationFunction(const MOXMetaClass* iImplementationMeta, const MOXIID& iIID);
};

// Creates the named component and asks it for the interface. The out pointer receives the interface
// with one reference that the caller owns, or stays null. Returns MOX_E_UNKNOWNCOMPONENT for a name
// nobody registered, MOX_E_OUTOFMEMORY when the creation function yields null, MOX_E_NOINTERFACE when
// the object lacks the interface.
MOXHOST_API MOXResult MOXInstantiateComponent(const char* iComponentName, const MOXIID& iIID, void** oPointer);

// Typed convenience over the above.
template <class T>
MOXResult MOXInstantiateComponent(const char* iComponentName, MOXVar<T>& oHandle) {
  void* raw = nullptr;
  const MOXResult rc = MOXInstantiateComponent(iComponentName, T::InterfaceId(), &raw);
  oHandle = MOXVar<T>::Adopt(static_cast<T*>(raw));
  return rc;
}
