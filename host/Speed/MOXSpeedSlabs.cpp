#include "MOXSpeedSlabs.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block is an allocation of its own, so that a block used after it was
// given back is still found.
void* MOXSpeedSlabs::Take(std::size_t iBytes) noexcept {
  return iBytes <= kLargestBlock ? ::operator new(iBytes, std::nothrow) : nullptr;
}
void MOXSpeedSlabs::Give(void* iBlock) noexcept { ::operator delete(iBlock); }
#else

namespace {

constexpr std::size_t kAlignment = 16;

// A slab's head; its blocks follow, each after a head of its own that names its slab (no alignment
// of the slab is needed, so a slab is a plain allocation). live counts the blocks not given back,
// plus one while the slab is a thread's current one.
struct alignas(kAlignment) Slab {
  std::atomic<std::size_t> live{1};
};
struct alignas(kAlignment) BlockHead {
  Slab* slab;
};
static_assert(MOXSpeedSlabs::kSlabBytes % kAlignment == 0);

void Release(Slab* iSlab) noexcept {
  if (iSlab->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  iSlab->~Slab();
  std::free(iSlab);
}

// The slab the thread fills, let go of when the thread ends.
struct Current {
  Slab* slab = nullptr;
  std::size_t used = 0;
  ~Current() { Retire(); }
  void Retire() noexcept {
    if (slab) Release(slab);
    slab = nullptr;
  }
};
thread_local Current tCurrent;

}  // namespace

void* MOXSpeedSlabs::Take(std::size_t iBytes) noexcept {
  if (iBytes > kLargestBlock) return nullptr;
  // Every block has room of its own, an empty one too.
  const std::size_t bytes =
      sizeof(BlockHead) + (iBytes == 0 ? kAlignment : (iBytes + kAlignment - 1) & ~(kAlignment - 1));
  Current& current = tCurrent;
  if (!current.slab || current.used + bytes > kSlabBytes) {
    current.Retire();
    void* memory = std::malloc(kSlabBytes);
    if (!memory) return nullptr;
    current.slab = new (memory) Slab();
    current.used = sizeof(Slab);
  }
  auto* head = new (reinterpret_cast<char*>(current.slab) + current.used) BlockHead{current.slab};
  current.used += bytes;
  // The slab's own count keeps it alive here, whatever other threads give back meanwhile.
  current.slab->live.fetch_add(1, std::memory_order_relaxed);
  return head + 1;
}

void MOXSpeedSlabs::Give(void* iBlock) noexcept {
  if (!iBlock) return;
  Release((static_cast<BlockHead*>(iBlock) - 1)->slab);
}

#endif
