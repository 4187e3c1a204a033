#include "MOXTupleIndex.h"
#include <new>
#include <utility>

std::size_t MOXTupleIndex::Start(const void* iObject, int iStatus) const noexcept {
  // Objects are aligned, so their low bits carry nothing: multiply and keep the high bits.
  const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iObject)) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(iStatus)) << 56);
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (mSlots.size() - 1);
}

std::size_t MOXTupleIndex::Find(const void* iObject, int iStatus) const noexcept {
  if (mSlots.empty()) return kNone;
  for (std::size_t i = Start(iObject, iStatus);; i = (i + 1) & (mSlots.size() - 1)) {
    const Slot& slot = mSlots[i];
    if (slot.mPlace == kFree) return kNone;
    if (slot.mObject == iObject && slot.mStatus == iStatus) return slot.mPlace;
  }
}

void MOXTupleIndex::Insert(const void* iObject, int iStatus, std::size_t iPlace) {
  if (iPlace >= kFree) throw std::bad_alloc();  // beyond what a slot holds
  if (2 * (mCount + 1) > mSlots.size()) Grow();
  std::size_t i = Start(iObject, iStatus);
  while (mSlots[i].mPlace != kFree) i = (i + 1) & (mSlots.size() - 1);
  mSlots[i] = Slot{iObject, iStatus, static_cast<std::uint32_t>(iPlace)};
  ++mCount;
}

void MOXTupleIndex::Grow() {
  std::vector<Slot> old(mSlots.empty() ? 16 : 2 * mSlots.size());
  old.swap(mSlots);
  mCount = 0;
  for (const Slot& slot : old)
    if (slot.mPlace != kFree) Insert(slot.mObject, slot.mStatus, slot.mPlace);
}
