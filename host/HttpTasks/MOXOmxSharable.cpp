/*
 * Keeps the reference count atomically and deletes the object when it reaches zero; allocation
 * returns null instead of throwing.
 */
#include "MOXOmxSharable.h"
#include <new>

MOXOmxSharable::~MOXOmxSharable() = default;

std::uint32_t MOXOmxSharable::AddRef() noexcept { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t MOXOmxSharable::Release() noexcept {
  // Acquire-release makes the other owners' earlier writes visible to the thread that deletes.
  const std::uint32_t left = mCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

void* MOXOmxSharable::operator new(std::size_t iSize) noexcept { return ::operator new(iSize, std::nothrow); }

void MOXOmxSharable::operator delete(void* iPointer) noexcept { ::operator delete(iPointer); }
