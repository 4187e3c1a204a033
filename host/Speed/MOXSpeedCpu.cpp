#include "MOXSpeedCpu.h"

namespace MOXSpeedCpu {

namespace {

Level Ask() noexcept {
#ifdef MOX_SPEED_X86
  __builtin_cpu_init();
  const bool popcnt = __builtin_cpu_supports("popcnt");
  if (__builtin_cpu_supports("avx2") && popcnt) return Level::Avx2Popcnt;
  if (__builtin_cpu_supports("ssse3") && popcnt) return Level::Ssse3Popcnt;
  if (__builtin_cpu_supports("sse2")) return Level::Sse2;
#endif
  return Level::Scalar;
}

}  // namespace

Level Best() noexcept {
  static const Level best = Ask();
  return best;
}

}  // namespace MOXSpeedCpu
