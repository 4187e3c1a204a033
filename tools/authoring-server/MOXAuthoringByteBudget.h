#pragma once
// Bytes that the server holds for requests at once: bodies being read or handled, answers being
// built or sent. Past the limit, new requests are refused (503) instead of growing memory.
#include <atomic>
#include <cstddef>

class MOXAuthoringByteBudget {
 public:
  explicit MOXAuthoringByteBudget(std::size_t iLimit) : mLimit(iLimit) {}
  MOXAuthoringByteBudget(const MOXAuthoringByteBudget&) = delete;
  MOXAuthoringByteBudget& operator=(const MOXAuthoringByteBudget&) = delete;

  // A share of the budget, given back when it ends.
  class Hold {
   public:
    Hold() = default;
    explicit Hold(MOXAuthoringByteBudget* iBudget) : mBudget(iBudget) {}
    Hold(Hold&& ioOther) noexcept : mBudget(ioOther.mBudget), mBytes(ioOther.mBytes) { ioOther.mBytes = 0; }
    Hold& operator=(Hold&& ioOther) noexcept;
    ~Hold() { Release(); }
    // Holds iBytes more; false, holding nothing more, when the budget cannot spare them. A hold of
    // no budget always grows.
    bool Grow(std::size_t iBytes);
    // Gives back what is held beyond iBytes.
    void ShrinkTo(std::size_t iBytes);
    // Gives every byte back.
    void Release();
    std::size_t Bytes() const noexcept { return mBytes; }

   private:
    MOXAuthoringByteBudget* mBudget = nullptr;
    std::size_t mBytes = 0;
  };

  Hold Take() { return Hold(this); }
  std::size_t Limit() const noexcept { return mLimit; }
  std::size_t Held() const noexcept { return mHeld.load(); }
  // iBytes more would fit now (a hint: others may take them meanwhile).
  bool Fits(std::size_t iBytes) const noexcept { return iBytes <= mLimit && mHeld.load() <= mLimit - iBytes; }

 private:
  const std::size_t mLimit;
  std::atomic<std::size_t> mHeld{0};
};
