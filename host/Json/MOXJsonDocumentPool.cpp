#include "MOXJsonDocumentPool.h"

#include <cstdint>
#include <new>

#include "MOXSpeedPages.h"

namespace {

// The sizes simdjson gives a document's buffers for a capacity (document::allocate).
std::size_t TapeBytes(std::size_t iCapacity) { return SIMDJSON_ROUNDUP_N(iCapacity + 3, 64) * sizeof(std::uint64_t); }
std::size_t StringBytes(std::size_t iCapacity) {
  return SIMDJSON_ROUNDUP_N(5 * iCapacity / 3 + simdjson::SIMDJSON_PADDING, 64);
}

// Both buffers of a document, as MOXSpeedPages advises one.
template <class Advise>
bool AdviseBuffers(simdjson::dom::document& ioDocument, Advise&& iAdvise) noexcept {
  const std::size_t capacity = ioDocument.capacity();
  const bool tape = iAdvise(ioDocument.tape.get(), TapeBytes(capacity));
  const bool strings = iAdvise(ioDocument.string_buf.get(), StringBytes(capacity));
  return tape && strings;
}

// Gives the document room for a text of iSize bytes before the parser does, so that a large one's
// buffers go on huge pages before they are first touched.
void MakeRoom(simdjson::dom::document& ioDocument, std::size_t iSize) {
  if (ioDocument.capacity() >= iSize) return;
  if (ioDocument.allocate(iSize) != simdjson::SUCCESS) throw std::bad_alloc();
  if (iSize > MOXJsonDocumentPool::kLargestKept) {
    AdviseBuffers(ioDocument, [](void* iStart, std::size_t iBytes) {
      MOXSpeedPages::PreferHugePages(iStart, iBytes);
      return true;
    });
  }
}

}  // namespace

MOXJsonDocumentPool::MOXJsonDocumentPool() {
  mFree.reserve(kKept);
  MOXSpeedKept::OnIdle(&MOXJsonDocumentPool::GiveBackLarge);
}

MOXJsonDocumentPool& MOXJsonDocumentPool::Instance() {
  // Never destroyed: objects released during exit still find it.
  static MOXJsonDocumentPool* pool = new MOXJsonDocumentPool();
  return *pool;
}

std::unique_ptr<simdjson::dom::document> MOXJsonDocumentPool::Take(std::size_t iTextSize) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A small text does not take the large document: the next large text would need it.
  if (iTextSize > kLargestKept) return std::move(mLarge);
  if (mFree.empty()) return nullptr;
  // The smallest one that holds the text, else the smallest of all (it grows): a small text read on
  // one thread must not take the room another thread's larger text is about to need. Measured
  // reason: a report of 10,000 elements reads its weights in small slices beside the rebuild, and
  // the slices took the rebuild's 13 MB document, which was then made afresh (77 -> 64 ms a report,
  // "report html 10000", 2027-01-02, load 0.4).
  auto chosen = mFree.begin();
  for (auto it = mFree.begin(); it != mFree.end(); ++it) {
    const bool fits = (*it)->capacity() >= iTextSize;
    const bool chosenFits = (*chosen)->capacity() >= iTextSize;
    if (fits != chosenFits ? fits : (*it)->capacity() < (*chosen)->capacity()) chosen = it;
  }
  std::unique_ptr<simdjson::dom::document> document = std::move(*chosen);
  mFree.erase(chosen);
  return document;
}

std::shared_ptr<simdjson::dom::document> MOXJsonDocumentPool::Acquire(std::size_t iTextSize) {
  if (iTextSize > kLargestKept) MOXSpeedKept::Taking();
  std::unique_ptr<simdjson::dom::document> document = Take(iTextSize);
  if (!document) document = std::make_unique<simdjson::dom::document>();
  // A document that cannot grow goes, rather than back to the pool.
  MakeRoom(*document, iTextSize);
  return std::shared_ptr<simdjson::dom::document>(document.release(),
                                                  [this](simdjson::dom::document* d) { Release(d); });
}

void MOXJsonDocumentPool::Release(simdjson::dom::document* iDocument) noexcept {
  std::unique_ptr<simdjson::dom::document> document(iDocument);
  const std::size_t capacity = document->capacity();
  try {
    std::unique_lock<std::mutex> lock(mMutex);
    if (capacity <= kLargestKept) {
      if (mFree.size() < kKept) mFree.push_back(std::move(document));
      return;
    }
    // Of two large documents the larger stays; the other goes once the lock is released.
    if (mLarge && mLarge->capacity() >= capacity) return;
    if (!AdviseBuffers(*document, &MOXSpeedPages::MayReclaim)) return;
    std::swap(mLarge, document);
  } catch (...) {
    // No room to keep it: let it go.
    return;
  }
  MOXSpeedKept::Kept();
}

void MOXJsonDocumentPool::GiveBackLarge() noexcept {
  MOXJsonDocumentPool& pool = Instance();
  std::unique_ptr<simdjson::dom::document> large;
  std::lock_guard<std::mutex> lock(pool.mMutex);
  large.swap(pool.mLarge);
}
