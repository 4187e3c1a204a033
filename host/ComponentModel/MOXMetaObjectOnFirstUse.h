#pragma once
#include <atomic>
#include "MOXMetaClass.h"

// A class's metaclass, made on first use: the pointer is tested before taking the host's
// object-model guard and again under it, so that it is made exactly once. The guard is recursive,
// so iMake may need another class's metaclass made the same way.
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
