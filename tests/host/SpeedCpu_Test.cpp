// The vector level every byte operation picks its form by: the processor's widest, never above the
// level MOX_SPEED_LEVEL names (ctest runs the byte operations' tests once more at each narrower one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "MOXSpeedCpu.h"

namespace {

using Level = MOXSpeedCpu::Level;

bool ProcessorHas(Level iLevel) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  switch (iLevel) {
    case Level::Scalar: return true;
    case Level::Sse2: return __builtin_cpu_supports("sse2");
    case Level::Ssse3Popcnt: return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    case Level::Avx2Popcnt: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  }
  return false;
#else
  return iLevel == Level::Scalar;
#endif
}

TEST(SpeedCpu, TakesTheWidestLevelTheProcessorHasUpToTheOneTheEnvironmentNames) {
  const std::map<std::string, Level> named = {
      {"scalar", Level::Scalar}, {"sse2", Level::Sse2}, {"ssse3", Level::Ssse3Popcnt}, {"avx2", Level::Avx2Popcnt}};
  Level cap = Level::Avx2Popcnt;
  if (const char* value = std::getenv("MOX_SPEED_LEVEL"); value && named.count(value)) cap = named.at(value);
  const Level best = MOXSpeedCpu::Best();
  EXPECT_TRUE(ProcessorHas(best));
  EXPECT_LE(best, cap);
  for (const auto& [name, level] : named) {
    if (level <= cap && ProcessorHas(level)) {
      EXPECT_GE(best, level) << name;
    }
  }
}

}  // namespace
