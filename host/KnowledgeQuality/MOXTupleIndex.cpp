#include "MOXTupleIndex.h"
#include <new>
#include <utility>
#include "MOXCheckContent.h"
#include "MOXSpeedCache.h"

namespace {
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
}

MOXTupleIndex::Key MOXTupleIndex::KeyOf(const void* iIdentity) noexcept {
  // Objects are aligned, so their low bits carry nothing: multiply and keep the high bits.
  const std::uint64_t address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iIdentity));
  return Key{iIdentity, (address * kGolden) >> 16};
}

std::size_t MOXTupleIndex::Start(std::uint64_t iOrder, int iStatus) const noexcept {
  // Two places per order, passed first: a rebuild judges most objects passed, and the others lie
  // next to them. Places within one table's width keep their distances; each stretch of that width
  // is shifted by a hash of its number, so that orders far apart spread over the whole table.
  const std::uint64_t place = 2 * iOrder + (iStatus == MOXCheckContent::kPassed ? 0 : 1);
  const std::uint64_t shift = ((place >> mBits) * kGolden) >> 32;
  return static_cast<std::size_t>(place + shift) & (mSlots.size() - 1);
}

MOXTupleIndex::Entry* MOXTupleIndex::Find(Key iKey, int iStatus) noexcept {
  if (mSlots.empty()) return nullptr;
  for (std::size_t i = Start(iKey.order, iStatus);; i = (i + 1) & (mSlots.size() - 1)) {
    Entry& slot = mSlots[i];
    if (slot.place == kFree) return nullptr;
    if (slot.key.identity == iKey.identity && slot.status == iStatus) return &slot;
  }
}

void MOXTupleIndex::Prefetch(std::uint64_t iOrder) const noexcept {
  if (mSlots.empty()) return;
  // The two places of an order are neighbours (one stretch): one cache line, or two.
  const std::size_t passed = Start(iOrder, MOXCheckContent::kPassed);
  MOXSpeedCache::AskFor(&mSlots[passed]);
  MOXSpeedCache::AskFor(&mSlots[(passed + 1) & (mSlots.size() - 1)]);
}

void MOXTupleIndex::Insert(Key iKey, int iStatus, std::size_t iPlace, MOXIReportObject* iTuple) {
  if (iPlace >= kFree) throw std::bad_alloc();  // beyond what a slot holds
  if (2 * (mCount + 1) > mSlots.size()) Grow();
  std::size_t i = Start(iKey.order, iStatus);
  while (mSlots[i].place != kFree) i = (i + 1) & (mSlots.size() - 1);
  mSlots[i] = Entry{iKey, iTuple, iStatus, static_cast<std::uint32_t>(iPlace)};
  ++mCount;
}

void MOXTupleIndex::Grow() {
  const unsigned bits = mSlots.empty() ? 4 : mBits + 1;
  std::vector<Entry> old(std::size_t{1} << bits, Entry{{nullptr, 0}, nullptr, 0, kFree});
  old.swap(mSlots);
  mBits = bits;
  mCount = 0;
  for (const Entry& slot : old)
    if (slot.place != kFree) Insert(slot.key, slot.status, slot.place, slot.tuple);
}
