#include "MOXTupleIndex.h"
#include <new>
#include <utility>

std::size_t MOXTupleIndex::Start(const void* iObject, int iStatus) const noexcept {
  // Objects are aligned, so their low bits carry nothing: multiply and keep the high bits.
  const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iObject)) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(iStatus)) << 56);
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (mSlots.size() - 1);
}

MOXTupleIndex::Entry* MOXTupleIndex::Find(const void* iObject, int iStatus) noexcept {
  if (mSlots.empty()) return nullptr;
  for (std::size_t i = Start(iObject, iStatus);; i = (i + 1) & (mSlots.size() - 1)) {
    Entry& slot = mSlots[i];
    if (slot.place == kFree) return nullptr;
    if (slot.object == iObject && slot.status == iStatus) return &slot;
  }
}

void MOXTupleIndex::Insert(const void* iObject, int iStatus, std::size_t iPlace, MOXIReportObject* iTuple) {
  if (iPlace >= kFree) throw std::bad_alloc();  // beyond what a slot holds
  if (2 * (mCount + 1) > mSlots.size()) Grow();
  std::size_t i = Start(iObject, iStatus);
  while (mSlots[i].place != kFree) i = (i + 1) & (mSlots.size() - 1);
  mSlots[i] = Entry{iObject, iTuple, iStatus, static_cast<std::uint32_t>(iPlace)};
  ++mCount;
}

void MOXTupleIndex::Grow() {
  std::vector<Entry> old(mSlots.empty() ? 16 : 2 * mSlots.size(), Entry{nullptr, nullptr, 0, kFree});
  old.swap(mSlots);
  mCount = 0;
  for (const Entry& slot : old)
    if (slot.place != kFree) Insert(slot.object, slot.status, slot.place, slot.tuple);
}
