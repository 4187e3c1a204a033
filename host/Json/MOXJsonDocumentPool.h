#pragma once
#include <simdjson.h>
#include "MOXHostExport.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "MOXSpeedKept.h"

// Parsed documents for the JSON objects. A document's buffers are as large as the text it once held,
// and fresh ones cost page faults and zeroed pages on every load; released documents are kept for the
// next load under the host's rule for kept memory (MOXSpeedKept.h): a few small ones, and one large
// one for the whole process.
class MOXHOST_API MOXJsonDocumentPool {
 public:
  static MOXJsonDocumentPool& Instance();

  // A document with room for a text of iTextSize bytes, which goes back to the pool when its last
  // owner lets it go. Throws std::bad_alloc without memory for it.
  std::shared_ptr<simdjson::dom::document> Acquire(std::size_t iTextSize);

  // A document takes about ten bytes of address space per byte of the text it can hold, and touches
  // about two. Up to kLargestKept bytes of text, a few documents are kept as they are. Above it, the
  // largest one met is kept, its pages marked free (MADV_FREE) until the next large load, and given
  // back once large loads have been idle for a while. Without that advice it is not kept.
  static constexpr std::size_t kLargestKept = MOXSpeedKept::kLargestSmallText;  // bytes of text

 private:
  MOXJsonDocumentPool();
  void Release(simdjson::dom::document* iDocument) noexcept;
  std::unique_ptr<simdjson::dom::document> Take(std::size_t iTextSize);
  static void GiveBackLarge() noexcept;

  static constexpr std::size_t kKept = 2;

  std::mutex mMutex;
  std::vector<std::unique_ptr<simdjson::dom::document>> mFree;
  std::unique_ptr<simdjson::dom::document> mLarge;
};
