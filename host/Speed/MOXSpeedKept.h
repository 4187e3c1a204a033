#pragma once
// The host's rule for memory kept from one call to the next (docs/architecture.md, "Memory kept
// between calls"). Only buffers are kept, never what was read into them.
//   - A text up to kLargestSmallText bytes is loaded with buffers its thread keeps until it ends.
//   - A larger text is loaded with the process's large buffers, one of each kind, as large as the
//     largest text met. When a load ends its pages are marked free (MADV_FREE): the kernel takes them
//     whenever it is short of memory, and otherwise the next large load finds them in place.
//   - Once no large load has ended for the idle period (the host argument kIdleArgument, else the
//     environment, read as each large load starts; default kDefaultIdleMs; 0 keeps none; at most
//     kLongestIdleMs), they are given back to the system.
#include <cstddef>
#include <optional>
#include <string>

#include "MOXHostExport.h"

namespace MOXSpeedKept {

inline constexpr std::size_t kLargestSmallText = std::size_t{1} << 24;  // bytes
inline constexpr const char* kIdleArgument = "LargeBuffersIdleMs";
inline constexpr long kDefaultIdleMs = 10000;
inline constexpr long kLongestIdleMs = 24L * 60 * 60 * 1000;

// The idle period the host argument sets: a whole number of milliseconds (0 included, a larger one
// taken as kLongestIdleMs), else the default.
long IdleMs() noexcept;

// The host argument's text when it is set but is not a whole number of milliseconds, for a host that
// refuses a bad setting rather than run with the default; else nothing.
MOXHOST_API std::optional<std::string> MalformedIdle();

// A keeper of large buffers names, once, the function that gives back what it keeps.
void OnIdle(void (*iGiveBack)() noexcept) noexcept;

// A keeper calls this when a large load takes its buffer: the period is read here, not when the
// buffer comes back, which may be while the process exits.
void Taking() noexcept;

// A keeper calls this after it has put a large buffer aside (its lock released): the idle period
// starts again. With an idle period of 0, or when the clock cannot run, every keeper gives back at once.
void Kept() noexcept;

}  // namespace MOXSpeedKept
