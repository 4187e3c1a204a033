#pragma once
// The vector instructions of the processor this process runs on, asked once. Every operation of this
// package that has vector forms picks one here, so that the choice is made in one place.
#include "MOXHostExport.h"

#if defined(__x86_64__) || defined(__i386__)
#define MOX_SPEED_X86 1
#endif

namespace MOXSpeedCpu {

// Each level includes the ones before it.
enum class Level { Scalar, Sse2, Ssse3Popcnt, Avx2Popcnt };

// Read from the processor at the first call; never above the level the environment variable
// MOX_SPEED_LEVEL names (scalar, sse2, ssse3 or avx2; any other value names none), so that the
// narrower forms can be run and tested on a processor that has wider ones.
MOXHOST_API Level Best() noexcept;

}  // namespace MOXSpeedCpu
