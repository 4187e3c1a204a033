/*
 * Keeps each hold's byte count in step with the budget's shared atomic total, which only Grow
 * raises.
 */
#include "MOXAuthoringByteBudget.h"

#include <utility>

MOXAuthoringByteBudget::Hold& MOXAuthoringByteBudget::Hold::operator=(Hold&& ioOther) noexcept {
  if (this != &ioOther) {
    // Bytes still held here would otherwise stay counted in the old budget for good.
    Release();
    mBudget = ioOther.mBudget;
    mBytes = std::exchange(ioOther.mBytes, 0);
  }
  return *this;
}

bool MOXAuthoringByteBudget::Hold::Grow(std::size_t iBytes) {
  if (mBudget) {
    std::size_t held = mBudget->mHeld.load();
    do {
      // Checked again whenever another thread changed the total; subtracting avoids overflow:
      // limit 100, held 90, asking 20 gives 90 > 80, refused.
      if (iBytes > mBudget->mLimit || held > mBudget->mLimit - iBytes) return false;
    } while (!mBudget->mHeld.compare_exchange_weak(held, held + iBytes));
  }
  mBytes += iBytes;
  return true;
}

void MOXAuthoringByteBudget::Hold::ShrinkTo(std::size_t iBytes) {
  if (iBytes >= mBytes) return;
  if (mBudget) mBudget->mHeld.fetch_sub(mBytes - iBytes);
  mBytes = iBytes;
}

void MOXAuthoringByteBudget::Hold::Release() {
  if (mBudget && mBytes) mBudget->mHeld.fetch_sub(mBytes);
  mBytes = 0;
}
