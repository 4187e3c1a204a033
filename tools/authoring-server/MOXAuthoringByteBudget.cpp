#include "MOXAuthoringByteBudget.h"

#include <utility>

MOXAuthoringByteBudget::Hold& MOXAuthoringByteBudget::Hold::operator=(Hold&& ioOther) noexcept {
  if (this != &ioOther) {
    Release();
    _budget = ioOther._budget;
    _bytes = std::exchange(ioOther._bytes, 0);
  }
  return *this;
}

bool MOXAuthoringByteBudget::Hold::Grow(std::size_t iBytes) {
  if (_budget) {
    std::size_t held = _budget->_held.load();
    do {
      if (iBytes > _budget->_limit || held > _budget->_limit - iBytes) return false;
    } while (!_budget->_held.compare_exchange_weak(held, held + iBytes));
  }
  _bytes += iBytes;
  return true;
}

void MOXAuthoringByteBudget::Hold::Release() {
  if (_budget && _bytes) _budget->_held.fetch_sub(_bytes);
  _bytes = 0;
}
