#pragma once
#include "MOXBaseUnknown.h"
#include "MOXMetaClass.h"

// The seven class operations of a component class, declared in its class body: the metaclass (made
// on first use, never freed), the class name and id, the kind tests, and CreateItself. A module
// defines them with its own definition macro (the plugin's: MOX_DEFINE_LIBRARY_CLASS_OPERATIONS).
#define MOX_DECLARE_CLASS_OPERATIONS                    \
  MOXMetaClass* GetMetaObject() const override;         \
  const char* IsA() const override;                     \
  int IsAKindOf(const char* iClassName) const override; \
  static const char* ClassName();                       \
  static const MOXClassId& ClassId();                   \
  static MOXMetaClass* MetaObject();                    \
  static MOXBaseUnknown* CreateItself();
