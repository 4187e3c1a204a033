#pragma once
#include <cstddef>
#include <memory>
#include <new>

// Freed blocks of one size, kept by one thread for its next allocation of that size.
class MOXJsonKeptBlocks {
 public:
  // The calling thread's blocks of iSize bytes; null when the thread already keeps blocks of as many
  // other sizes as it may. The storage is a thread_local in a .cpp of the host library, and not
  // exported: in this header, every module that included it would get a thread-local block of its
  // own, which for a module loaded with dlopen is the trap docs/reliability.md describes.
  static MOXJsonKeptBlocks* Of(std::size_t iSize) noexcept;

  void* Pop() noexcept {
    if (!mHead) return nullptr;
    Free* block = mHead;
    mHead = block->next;
    --mCount;
    return block;
  }
  // False when the block is not kept (the caller frees it): the thread has ended or keeps enough.
  bool Push(void* iBlock) noexcept {
    if (mClosed || mCount >= kKept) return false;
    mHead = ::new (iBlock) Free{mHead};
    ++mCount;
    return true;
  }

  struct Free {
    Free* next;
  };

  MOXJsonKeptBlocks() noexcept = default;
  ~MOXJsonKeptBlocks();
  MOXJsonKeptBlocks(const MOXJsonKeptBlocks&) = delete;
  MOXJsonKeptBlocks& operator=(const MOXJsonKeptBlocks&) = delete;

 private:
  static constexpr std::size_t kKept = 64;

  Free* mHead = nullptr;
  std::size_t mCount = 0;
  bool mClosed = false;  // set at thread exit: later frees go straight back to the heap
};

// An allocator for the JSON objects' shared state: each thread keeps a few freed blocks of each size
// for the next object, since nested objects come and go once per member read.
template <class T>
class MOXJsonBlockCache {
 public:
  using value_type = T;
  static_assert(sizeof(T) >= sizeof(MOXJsonKeptBlocks::Free), "a block must hold the link");
  // Kept blocks are given back with the plain operator delete.
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "no over-aligned blocks");

  MOXJsonBlockCache() noexcept = default;
  template <class U>
  MOXJsonBlockCache(const MOXJsonBlockCache<U>&) noexcept {}

  T* allocate(std::size_t iCount) {
    if (iCount == 1) {
      if (MOXJsonKeptBlocks* kept = MOXJsonKeptBlocks::Of(sizeof(T))) {
        if (void* block = kept->Pop()) return static_cast<T*>(block);
      }
    }
    return std::allocator<T>().allocate(iCount);
  }

  void deallocate(T* iBlock, std::size_t iCount) noexcept {
    if (iCount == 1) {
      MOXJsonKeptBlocks* kept = MOXJsonKeptBlocks::Of(sizeof(T));
      if (kept && kept->Push(iBlock)) return;
    }
    std::allocator<T>().deallocate(iBlock, iCount);
  }

  template <class U>
  bool operator==(const MOXJsonBlockCache<U>&) const noexcept {
    return true;
  }
};
