#include "MOXJsonParseInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "MOXSpeedBytes.h"
#include "MOXSpeedKept.h"
#include "MOXSpeedPages.h"

namespace {

// Buffers up to this size stay with their thread; larger ones are mapped on huge pages.
constexpr std::size_t kKeptPerThread = MOXSpeedKept::kLargestSmallText;
constexpr std::size_t kHugePage = MOXSpeedPages::kHugePage;

struct Mapping {
  char* data = nullptr;
  std::size_t bytes = 0;
};

// The largest mapping met is kept for the whole process, as pages the kernel may take back
// (MOXSpeedPages::MayReclaim), until large loads have been idle for a while (MOXSpeedKept).
class KeptMapping {
 public:
  static KeptMapping& Instance() {
    static KeptMapping* kept = new KeptMapping();  // never destroyed: loads during exit still find it
    return *kept;
  }
  // The kept buffer when it holds iBytes, else an empty mapping.
  Mapping Take(std::size_t iBytes) noexcept {
    MOXSpeedKept::Taking();
    std::lock_guard<std::mutex> lock(mMutex);
    if (mKept.bytes < iBytes) return {};
    const Mapping taken = mKept;
    mKept = {};
    return taken;
  }
  // Keeps the buffer when there is none yet or it is larger than the kept one; unmaps the other.
  void Give(Mapping iMapping) noexcept {
    Mapping dropped = iMapping;
    if (MOXSpeedPages::MayReclaim(iMapping.data, iMapping.bytes)) {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mKept.bytes < iMapping.bytes) std::swap(dropped, mKept);
    }
    MOXSpeedPages::Unmap(dropped.data, dropped.bytes);
    if (dropped.data != iMapping.data) MOXSpeedKept::Kept();
  }

 private:
  KeptMapping() { MOXSpeedKept::OnIdle(&KeptMapping::GiveBack); }
  static void GiveBack() noexcept {
    KeptMapping& kept = Instance();
    Mapping dropped;
    {
      std::lock_guard<std::mutex> lock(kept.mMutex);
      std::swap(dropped, kept.mKept);
    }
    MOXSpeedPages::Unmap(dropped.data, dropped.bytes);
  }

  std::mutex mMutex;
  Mapping mKept;
};

// A fresh mapping of iBytes (a multiple of kHugePage) on huge pages.
Mapping MapOnHugePages(std::size_t iBytes) {
  char* const data = MOXSpeedPages::MapOnHugePages(iBytes);
  if (!data) throw std::bad_alloc();
  return {data, iBytes};
}

struct ThreadBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~ThreadBuffer() { std::free(data); }
};

ThreadBuffer& KeptBuffer() {
  thread_local ThreadBuffer buffer;
  return buffer;
}

}  // namespace

std::size_t MOXJsonParseInput::CopyWithoutBytes(char* oOut, std::string_view iText, char iDropped) noexcept {
  return MOXSpeedBytes::CopyWithout(oOut, iText, iDropped);
}

MOXJsonParseInput::~MOXJsonParseInput() {
  if (mOwned) KeptMapping::Instance().Give({mData, mCapacity});
}

char* MOXJsonParseInput::Room(std::size_t iBytes) {
  // The vector code may store a whole block past the last byte it keeps.
  const std::size_t needed = iBytes + kPadding;
  if (needed <= kKeptPerThread) {
    ThreadBuffer& kept = KeptBuffer();
    if (kept.capacity < needed) {
      char* grown = static_cast<char*>(std::malloc(needed));
      if (!grown) throw std::bad_alloc();
      std::free(kept.data);
      kept.data = grown;
      kept.capacity = needed;
    }
    mData = kept.data;
    mCapacity = kept.capacity;
    return mData;
  }
  const std::size_t mapped = (needed + kHugePage - 1) / kHugePage * kHugePage;
  Mapping mapping = KeptMapping::Instance().Take(mapped);
  if (!mapping.data) mapping = MapOnHugePages(mapped);
  mData = mapping.data;
  mCapacity = mapping.bytes;
  mOwned = true;
  return mData;
}

std::string_view MOXJsonParseInput::Padded(std::size_t iSize) {
  // Runs after the copy, when the final size is known. Room reserved kPadding beyond the full
  // text, so this fits for a shortened text as well.
  std::memset(mData + iSize, 0, kPadding);  // the parser reads them: give them a value
  return std::string_view(mData, iSize);
}

std::string_view MOXJsonParseInput::Copy(std::string_view iText) {
  char* room = Room(iText.size());
  // An empty view may have no bytes at all (a null data()), which memcpy must never be given.
  if (!iText.empty()) std::memcpy(room, iText.data(), iText.size());
  return Padded(iText.size());
}

std::string_view MOXJsonParseInput::CopyWithout(std::string_view iText, char iDropped) {
  // Room is sized for the whole text because the number of dropped bytes is known only after the
  // copy.
  return Padded(CopyWithoutBytes(Room(iText.size()), iText, iDropped));
}
