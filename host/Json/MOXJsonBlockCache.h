#pragma once
#include <cstddef>
#include <memory>

// An allocator for the JSON objects' shared state: each thread keeps a few freed blocks of each size
// for the next object, since nested objects come and go once per member read.
template <class T>
class MOXJsonBlockCache {
 public:
  using value_type = T;

  MOXJsonBlockCache() noexcept = default;
  template <class U>
  MOXJsonBlockCache(const MOXJsonBlockCache<U>&) noexcept {}

  T* allocate(std::size_t iCount) {
    if (iCount == 1) {
      if (void* block = Blocks().Pop()) return static_cast<T*>(block);
    }
    return std::allocator<T>().allocate(iCount);
  }

  void deallocate(T* iBlock, std::size_t iCount) noexcept {
    if (iCount == 1 && Blocks().Push(iBlock)) return;
    std::allocator<T>().deallocate(iBlock, iCount);
  }

  template <class U>
  bool operator==(const MOXJsonBlockCache<U>&) const noexcept {
    return true;
  }

 private:
  struct Free {
    Free* next;
  };
  static_assert(sizeof(T) >= sizeof(Free), "a block must hold the link");

  struct List {
    Free* head = nullptr;
    std::size_t count = 0;
    bool closed = false;  // set at thread exit: later frees go straight back to the heap

    void* Pop() noexcept {
      if (!head) return nullptr;
      Free* block = head;
      head = block->next;
      --count;
      return block;
    }
    bool Push(T* iBlock) noexcept {
      if (closed || count >= kKept) return false;
      head = ::new (static_cast<void*>(iBlock)) Free{head};
      ++count;
      return true;
    }
    ~List() {
      closed = true;
      while (void* block = Pop()) std::allocator<T>().deallocate(static_cast<T*>(block), 1);
    }
  };

  static constexpr std::size_t kKept = 64;

  static List& Blocks() noexcept {
    thread_local List list;
    return list;
  }
};
