#pragma once
#include <atomic>
#include <cstddef>
#include "MOXBaseUnknown.h"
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
