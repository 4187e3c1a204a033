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

// Read from the processor at the first call.
MOXHOST_API Level Best() noexcept;

}  // namespace MOXSpeedCpu
