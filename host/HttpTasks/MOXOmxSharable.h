#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "MOXHostExport.h"

// Base of the host's shared, reference-counted data objects (requests, answer buffers). A new
// object holds one reference, owned by its creator; the last Release destroys it.
class MOXHOST_API MOXOmxSharable {
 public:
  MOXOmxSharable() noexcept = default;
  MOXOmxSharable(const MOXOmxSharable&) = delete;
  MOXOmxSharable& operator=(const MOXOmxSharable&) = delete;

  std::uint32_t AddRef() noexcept;
  std::uint32_t Release() noexcept;

  // Allocation yields null when memory cannot be had; callers test for it.
  static void* operator new(std::size_t iSize) noexcept;
  static void operator delete(void* iPointer) noexcept;

 protected:
  virtual ~MOXOmxSharable();

 private:
  std::atomic<std::uint32_t> mCount{1};
};
