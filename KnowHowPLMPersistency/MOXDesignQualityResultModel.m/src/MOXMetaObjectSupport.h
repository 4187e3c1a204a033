#pragma once
#include <atomic>
#include <cstddef>
#include "MOXBaseUnknown.h"
#include "MOXMetaClass.h"

// A class's metaclass, made on first use: the pointer is tested before taking the host's
// object-model guard and again under it, so that it is made exactly once.
template <class Make>
MOXMetaClass* MOXMetaObjectOnFirstUse(std::atomic<MOXMetaClass*>& ioSlot, Make&& iMake) {
  if (MOXMetaClass* meta = ioSlot.load(std::memory_order_acquire)) return meta;
  hlm::internal::om_guard guard;
  MOXMetaClass* meta = ioSlot.load(std::memory_order_relaxed);
  if (!meta) {
    meta = iMake();
    ioSlot.store(meta, std::memory_order_release);
  }
  return meta;
}

// The metaclass of one of the library's implementation classes (kind 1, based on MOXBaseUnknown).
inline MOXMetaClass* MOXLibraryClassMetaObject(std::atomic<MOXMetaClass*>& ioSlot, const char* iClassName,
                                               std::size_t iInstanceSize) {
  return MOXMetaObjectOnFirstUse(ioSlot, [&] {
    return hlm::internal::fct_RetrieveMetaObject(iClassName, Implementation, MOXBaseUnknown::MetaObject(), "MOXNull",
                                                 "KnowHowPLMPersistency", iInstanceSize);
  });
}
