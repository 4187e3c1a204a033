#pragma once
#include <atomic>
#include <cstddef>
#include "MOXBaseUnknown.h"
#include "MOXClassOperations.h"
#include "MOXMetaClass.h"
#include "MOXMetaObjectOnFirstUse.h"

// The metaclass of one of the library's implementation classes (kind 1, based on MOXBaseUnknown).
inline MOXMetaClass* MOXLibraryClassMetaObject(std::atomic<MOXMetaClass*>& ioSlot, const char* iClassName,
                                               std::size_t iInstanceSize) {
  return MOXMetaObjectOnFirstUse(ioSlot, [&] {
    return hlm::internal::fct_RetrieveMetaObject(iClassName, Implementation, MOXBaseUnknown::MetaObject(), "MOXNull",
                                                 "KnowHowPLMPersistency", iInstanceSize);
  });
}

// Defines the operations that MOX_DECLARE_CLASS_OPERATIONS declares, for a class of this library.
// CreateItself gives null: components are made through their creation functions only.
#define MOX_DEFINE_LIBRARY_CLASS_OPERATIONS(Class)                                               \
  MOXMetaClass* Class::MetaObject() {                                                            \
    static std::atomic<MOXMetaClass*> slot{nullptr};                                             \
    return MOXLibraryClassMetaObject(slot, #Class, sizeof(Class));                               \
  }                                                                                              \
  MOXMetaClass* Class::GetMetaObject() const { return MetaObject(); }                            \
  const char* Class::IsA() const { return MetaObject()->GetClassName(); }                        \
  int Class::IsAKindOf(const char* iClassName) const { return MetaObject()->IsAKindOf(iClassName); } \
  const char* Class::ClassName() { return MetaObject()->GetClassName(); }                        \
  const MOXClassId& Class::ClassId() { return MetaObject()->GetClassId(); }                      \
  MOXBaseUnknown* Class::CreateItself() { return nullptr; }
