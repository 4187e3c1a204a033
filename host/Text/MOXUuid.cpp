#include "MOXUuid.h"

#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include "MOXSpeedPages.h"

namespace {

// New ids are random bytes from the kernel, as libuuid's random ids are, but taken a few kilobytes
// at a time: one system call for 255 ids instead of a call and libuuid's own mixing for each (about
// 4 us, paid twice on every web service call). The bytes a process has taken must never reach two
// processes: a child made by fork() drops its parent's and takes its own.
std::atomic<unsigned> gForks{0};

void CountFork() noexcept { gForks.fetch_add(1, std::memory_order_relaxed); }

// One page of bytes taken ahead; the unused ones are the last `left`.
struct RandomStock {
  static constexpr std::size_t kBytes = MOXSpeedPages::kPage - sizeof(std::size_t);
  std::size_t left = 0;
  unsigned char bytes[kBytes];

  bool Refill() noexcept {
    for (std::size_t filled = 0; filled < kBytes;) {
      const ssize_t got = getrandom(bytes + filled, kBytes - filled, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      filled += static_cast<std::size_t>(got);
    }
    left = kBytes;
    return true;
  }
};
static_assert(sizeof(RandomStock) == MOXSpeedPages::kPage);

// Set once the thread's stock is gone at its exit: an id asked for by what is destroyed after it
// comes from libuuid. A plain flag, so that it can still be read then.
thread_local bool tStockGone = false;

// A thread's stock. In a page wiped on fork a child finds nothing left, so it takes its own and no
// check is needed; where the kernel cannot wipe, the stock is dropped whenever the fork count or
// the pid has changed since its last use (both: a fork that runs no fork handlers still gives the
// child another pid).
class ThreadStock {
 public:
  ThreadStock() noexcept {
    if (char* page = MOXSpeedPages::MapWipedOnFork(sizeof(RandomStock))) mWiped = new (page) RandomStock;
  }
  ~ThreadStock() {
    tStockGone = true;
    MOXSpeedPages::Unmap(reinterpret_cast<char*>(mWiped), sizeof(RandomStock));
  }
  ThreadStock(const ThreadStock&) = delete;
  ThreadStock& operator=(const ThreadStock&) = delete;

  RandomStock& Current() noexcept {
    if (mWiped) return *mWiped;
    static const bool watched = pthread_atfork(nullptr, nullptr, &CountFork) == 0;
    const unsigned forks = gForks.load(std::memory_order_relaxed);
    const pid_t pid = getpid();
    if (!watched || mForks != forks || mPid != pid) {
      mOwn.left = 0;
      mForks = forks;
      mPid = pid;
    }
    return mOwn;
  }

 private:
  RandomStock* mWiped = nullptr;
  RandomStock mOwn;
  unsigned mForks = 0;
  pid_t mPid = 0;
};

void NewRandomId(unsigned char (&oBytes)[16]) noexcept {
  if (tStockGone) {
    uuid_generate_random(oBytes);
    return;
  }
  thread_local ThreadStock tStock;
  RandomStock& stock = tStock.Current();
  if (stock.left < sizeof oBytes && !stock.Refill()) {
    uuid_generate_random(oBytes);  // the kernel gave nothing: libuuid has its own ways
    return;
  }
  std::memcpy(oBytes, stock.bytes + (RandomStock::kBytes - stock.left), sizeof oBytes);
  stock.left -= sizeof oBytes;
  oBytes[6] = static_cast<unsigned char>((oBytes[6] & 0x0F) | 0x40);  // version 4: random
  oBytes[8] = static_cast<unsigned char>((oBytes[8] & 0x3F) | 0x80);  // the standard variant
}

}  // namespace

MOXUuid::MOXUuid() { NewRandomId(mBytes); }

MOXUuid::MOXUuid(const char* iText) {
  if (!iText || uuid_parse(iText, mBytes) != 0) uuid_clear(mBytes);
}

void MOXUuid::UUID_to_chaine(char* oBuffer, int) const {
  if (oBuffer) uuid_unparse_lower(mBytes, oBuffer);
}

bool MOXUuid::IsNil() const noexcept { return uuid_is_null(mBytes) != 0; }

bool operator==(const MOXUuid& a, const MOXUuid& b) noexcept { return std::memcmp(a.mBytes, b.mBytes, sizeof a.mBytes) == 0; }
