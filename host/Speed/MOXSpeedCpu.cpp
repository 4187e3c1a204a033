/*
 * Determines the vector level once per process, as the lower of what the processor supports and
 * what the environment allows.
 */
#include "MOXSpeedCpu.h"

#include <cstdlib>
#include <cstring>

namespace MOXSpeedCpu {

namespace {

Level Ask() noexcept {
#ifdef MOX_SPEED_X86
  __builtin_cpu_init();
  const bool popcnt = __builtin_cpu_supports("popcnt");
  // The wide levels also require popcnt, which the packing copies use to count kept bytes.
  if (__builtin_cpu_supports("avx2") && popcnt) return Level::Avx2Popcnt;
  if (__builtin_cpu_supports("ssse3") && popcnt) return Level::Ssse3Popcnt;
  if (__builtin_cpu_supports("sse2")) return Level::Sse2;
#endif
  return Level::Scalar;
}

// The level MOX_SPEED_LEVEL names, or the widest when it names none.
Level Named() noexcept {
  const char* name = std::getenv("MOX_SPEED_LEVEL");
  if (!name) return Level::Avx2Popcnt;
  if (std::strcmp(name, "scalar") == 0) return Level::Scalar;
  if (std::strcmp(name, "sse2") == 0) return Level::Sse2;
  if (std::strcmp(name, "ssse3") == 0) return Level::Ssse3Popcnt;
  return Level::Avx2Popcnt;
}

}  // namespace

Level Best() noexcept {
  // The environment is read only here, so later changes to it have no effect.
  static const Level best = [] {
    const Level asked = Ask(), named = Named();
    // Naming ssse3 on an SSE2-only processor still gives Sse2.
    return named < asked ? named : asked;
  }();
  return best;
}

}  // namespace MOXSpeedCpu
