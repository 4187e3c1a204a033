// Room for a large text: address space that costs no memory until it is written, that a text copied
// in stays in, and a plain string when the address space cannot be had.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "MOXSpeedRoom.h"

namespace {

// The process's address space and resident memory, in bytes.
struct Statm {
  long long size = 0;
  long long resident = 0;
};
Statm Now() {
  std::ifstream statm("/proc/self/statm");
  Statm now;
  statm >> now.size >> now.resident;
  now.size *= sysconf(_SC_PAGESIZE);
  now.resident *= sysconf(_SC_PAGESIZE);
  return now;
}
long long ResidentBytes() { return Now().resident; }

TEST(SpeedRoom, IsAQuarterOfTheMachinesMemoryAtMost) {
  const long long machine = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  const std::size_t bytes = MOXSpeedRoom::LargeTextBytes();
  EXPECT_GT(bytes, 0u);
  EXPECT_LE(bytes, MOXSpeedRoom::kMostBytes);
  EXPECT_LE(static_cast<long long>(bytes), machine / 4);
}

// Untouched room is not memory; a text copied in is written where the room is, not moved.
TEST(SpeedRoom, CostsNoMemoryUntilATextIsCopiedInAndKeepsIt) {
  const long long before = ResidentBytes();
  std::string room = MOXSpeedRoom::ForLargeText();
  EXPECT_TRUE(room.empty());
  ASSERT_GE(room.capacity(), MOXSpeedRoom::LargeTextBytes());
  EXPECT_LT(ResidentBytes() - before, 8LL << 20);
  const char* const where = room.data();
  const std::string text(24 << 20, 'x');
  room.assign(text);
  EXPECT_EQ(room.data(), where);
  EXPECT_EQ(room, text);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Under a limit on the address space the room is a plain string, which a text still goes into.
TEST(SpeedRoom, IsAPlainStringWithoutTheAddressSpace) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for a few small strings more than the child has, far less than the large room.
    const rlim_t most = static_cast<rlim_t>(Now().size + (256LL << 20));
    const rlimit limit{most, most};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    std::string room = MOXSpeedRoom::ForLargeText();
    if (room.capacity() >= MOXSpeedRoom::LargeTextBytes()) _exit(3);
    room.assign(std::string(1 << 20, 'y'));
    _exit(room == std::string(1 << 20, 'y') ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
