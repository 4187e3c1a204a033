#pragma once
// Requests to the processor's caches, for reads whose place is known well before they are made.

namespace MOXSpeedCache {

// Starts bringing the cache line at iAddress in for a read soon after; changes nothing and never
// faults, whatever the address (null, past an end, given back). For tables far larger than the
// cache that are read in an order known ahead: a check's tuple index at 100,000 elements missed the
// cache on nearly every outcome (94 % of its lookup's samples on the first slot); asking for the
// next element's slots while the current one is matched takes the rebuild from 0.44 to 0.34 us per
// outcome ("tree rebuild" rows, 2027-01-02, load 12-16).
inline void AskFor(const void* iAddress) noexcept { __builtin_prefetch(iAddress, 0, 3); }

}  // namespace MOXSpeedCache
