/*
 * Lends out simdjson documents and gets them back through the shared_ptr's deleter, so a borrower
 * returns one by dropping the last reference. Free documents wait in a list under the mutex; one
 * that is too large or finds the list full is destroyed.
 */
#include "MOXJsonDocumentPool.h"

MOXJsonDocumentPool& MOXJsonDocumentPool::Instance() {
  // Never destroyed: objects released during exit still find it.
  static MOXJsonDocumentPool* pool = new MOXJsonDocumentPool();
  return *pool;
}

std::shared_ptr<simdjson::dom::document> MOXJsonDocumentPool::Acquire() {
  std::unique_ptr<simdjson::dom::document> document;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mFree.empty()) {
      document = std::move(mFree.back());
      mFree.pop_back();
    }
  }
  if (!document) document = std::make_unique<simdjson::dom::document>();
  // If the control block cannot be allocated, shared_ptr calls the deleter itself, so the released
  // pointer is not lost.
  return std::shared_ptr<simdjson::dom::document>(document.release(),
                                                  [this](simdjson::dom::document* d) { Release(d); });
}

void MOXJsonDocumentPool::Release(simdjson::dom::document* iDocument) noexcept {
  // Owned at once, so each way out frees the document unless the list took it.
  std::unique_ptr<simdjson::dom::document> document(iDocument);
  if (document->capacity() > kLargestKept) return;
  try {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mFree.size() < kKept) mFree.push_back(std::move(document));
  } catch (...) {
    // No room to keep it: let it go.
  }
}
