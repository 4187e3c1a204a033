#pragma once
#include <simdjson.h>

#include <memory>
#include <mutex>
#include <vector>

// Parsed documents for the JSON objects. A document's buffers are as large as the text it once held,
// and fresh ones cost page faults on every load; released documents are kept for the next load.
class MOXJsonDocumentPool {
 public:
  static MOXJsonDocumentPool& Instance();

  // A document that goes back to the pool when its last owner lets it go.
  std::shared_ptr<simdjson::dom::document> Acquire();

 private:
  MOXJsonDocumentPool() { mFree.reserve(kKept); }
  void Release(simdjson::dom::document* iDocument) noexcept;

  static constexpr std::size_t kKept = 2;
  // A document takes about ten bytes per byte of the text it can hold.
  static constexpr std::size_t kLargestKept = std::size_t(1) << 24;  // bytes of text

  std::mutex mMutex;
  std::vector<std::unique_ptr<simdjson::dom::document>> mFree;
};
