#pragma once
// Memory for small objects that are mostly made together and let go together, such as the nodes of
// one report tree. Each thread fills a slab of its own, one block after the other; a slab goes back
// to the heap once every block taken from it has been given back, from whatever thread. A block is
// never reused on its own: one object kept alive keeps its whole slab.
//
// Measured reason: a rebuilt tree's nodes, each an allocation of its own, were freed between the
// tuples kept from the tree before, so the heap held one loose chunk per node, and the next rebuild's
// first larger allocation sorted them all (10 ns per check outcome at 10,000 elements, the largest
// piece of the rebuild's own time beyond its host calls). From slabs, the rebuild's time beyond parse
// and host calls fell from 0.055 to 0.047 us per outcome at 10,000 elements and from 0.059 to 0.051
// at 100,000 ("tree rebuild" rows, A/B in the same minutes, 2027-01-02, load 10-11).
#include <cstddef>

#include "MOXHostExport.h"

namespace MOXSpeedSlabs {

inline constexpr std::size_t kSlabBytes = std::size_t{16} << 10;
// Larger blocks are not taken from slabs.
inline constexpr std::size_t kLargestBlock = 1024;

// A block of iBytes (at most kLargestBlock), aligned to 16 bytes, from the calling thread's slab;
// null when memory cannot be had or the block is too large.
MOXHOST_API void* Take(std::size_t iBytes) noexcept;
// Gives back a block that Take gave, from any thread; null is ignored.
MOXHOST_API void Give(void* iBlock) noexcept;

}  // namespace MOXSpeedSlabs
