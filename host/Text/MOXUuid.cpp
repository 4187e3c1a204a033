#include "MOXUuid.h"

#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// New ids are random bytes from the kernel, as libuuid's random ids are, but taken a few kilobytes
// at a time: one system call for 256 ids instead of a call and libuuid's own mixing for each (about
// 4 us, paid twice on every web service call). The bytes a process has taken must never reach two
// processes: a child made by fork() drops its parent's and takes its own.
std::atomic<unsigned> gForks{0};

void CountFork() noexcept { gForks.fetch_add(1, std::memory_order_relaxed); }

struct RandomStock {
  static constexpr std::size_t kBytes = 4096;
  unsigned char bytes[kBytes];
  std::size_t used = kBytes;  // nothing taken yet
  unsigned forks = 0;
  pid_t pid = 0;

  bool Refill() noexcept {
    for (std::size_t filled = 0; filled < kBytes;) {
      const ssize_t got = getrandom(bytes + filled, kBytes - filled, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      filled += static_cast<std::size_t>(got);
    }
    used = 0;
    return true;
  }
};

void NewRandomId(unsigned char (&oBytes)[16]) noexcept {
  static const bool watched = pthread_atfork(nullptr, nullptr, &CountFork) == 0;
  thread_local RandomStock stock;
  // Both checks: a fork that runs no fork handlers still gives the child another pid.
  const unsigned forks = gForks.load(std::memory_order_relaxed);
  const pid_t pid = getpid();
  if (!watched || stock.forks != forks || stock.pid != pid) {
    stock.used = RandomStock::kBytes;
    stock.forks = forks;
    stock.pid = pid;
  }
  if (stock.used + sizeof oBytes > RandomStock::kBytes && !stock.Refill()) {
    uuid_generate_random(oBytes);  // the kernel gave nothing: libuuid has its own ways
    return;
  }
  std::memcpy(oBytes, stock.bytes + stock.used, sizeof oBytes);
  stock.used += sizeof oBytes;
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
