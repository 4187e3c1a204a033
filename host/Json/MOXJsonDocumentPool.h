#pragma once
#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Parsed documents for the JSON objects. A document's buffers are as large as the text it once held,
// and fresh ones cost page faults and zeroed pages on every load; released documents are kept for the
// next load: a few small ones, and one large one for the whole process whose memory the kernel may
// take back whenever it needs it.
class MOXJsonDocumentPool {
 public:
  static MOXJsonDocumentPool& Instance();

  // A document with room for a text of iTextSize bytes, which goes back to the pool when its last
  // owner lets it go. Throws std::bad_alloc without memory for it.
  std::shared_ptr<simdjson::dom::document> Acquire(std::size_t iTextSize);

  // A document takes about ten bytes of address space per byte of the text it can hold, and touches
  // about two. Up to kLargestKept bytes of text, a few documents are kept as they are.
  static constexpr std::size_t kLargestKept = std::size_t(1) << 24;  // bytes of text
  // Above it, one document up to kLargestKeptLarge is kept, its pages marked free (MADV_FREE): they
  // stay where they are until the kernel is short of memory and takes them, so the next large load
  // neither faults them in nor has them zeroed again. Without that advice it is not kept. A text of
  // this size takes a few hundred megabytes while it is loaded anyway; what is kept is never more.
  static constexpr std::size_t kLargestKeptLarge = std::size_t(1) << 28;  // bytes of text

 private:
  MOXJsonDocumentPool() { mFree.reserve(kKept); }
  void Release(simdjson::dom::document* iDocument) noexcept;
  std::unique_ptr<simdjson::dom::document> Take(std::size_t iTextSize);

  static constexpr std::size_t kKept = 2;

  std::mutex mMutex;
  std::vector<std::unique_ptr<simdjson::dom::document>> mFree;
  std::unique_ptr<simdjson::dom::document> mLarge;
};
