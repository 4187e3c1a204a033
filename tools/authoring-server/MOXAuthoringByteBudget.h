#pragma once
// Bytes that the server holds for requests at once: bodies being read or handled, answers being
// built or sent. Past the limit, new requests are refused (503) instead of growing memory.
#include <atomic>
#include <cstddef>

class MOXAuthoringByteBudget {
 public:
  explicit MOXAuthoringByteBudget(std::size_t iLimit) : _limit(iLimit) {}
  MOXAuthoringByteBudget(const MOXAuthoringByteBudget&) = delete;
  MOXAuthoringByteBudget& operator=(const MOXAuthoringByteBudget&) = delete;

  // A share of the budget, given back when it ends.
  class Hold {
   public:
    Hold() = default;
    explicit Hold(MOXAuthoringByteBudget* iBudget) : _budget(iBudget) {}
    Hold(Hold&& ioOther) noexcept : _budget(ioOther._budget), _bytes(ioOther._bytes) { ioOther._bytes = 0; }
    Hold& operator=(Hold&& ioOther) noexcept;
    ~Hold() { Release(); }
    // Holds iBytes more; false, holding nothing more, when the budget cannot spare them. A hold of
    // no budget always grows.
    bool Grow(std::size_t iBytes);
    // Gives every byte back.
    void Release();
    std::size_t Bytes() const noexcept { return _bytes; }

   private:
    MOXAuthoringByteBudget* _budget = nullptr;
    std::size_t _bytes = 0;
  };

  Hold Take() { return Hold(this); }
  std::size_t Limit() const noexcept { return _limit; }
  std::size_t Held() const noexcept { return _held.load(); }

 private:
  const std::size_t _limit;
  std::atomic<std::size_t> _held{0};
};
