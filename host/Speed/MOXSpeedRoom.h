#pragma once
// Room for a large text that a caller is about to have copied into it whole by someone else's code
// (a result's content handed out by its getter, which reuses the room it is given): address space
// only, advised onto huge pages before it is touched, so that the copy costs a page fault per 2 MB
// instead of one per 4 KB. Measured reason: at 100,000 elements the content getter's copy of 128 MB
// took 86-94 ms into a fresh string and 19-34 ms into this room ("report json 100000", 2027-01-02,
// load 8); untouched room costs no memory.
#include <cstddef>
#include <string>

#include "MOXHostExport.h"

namespace MOXSpeedRoom {

// How much room ForLargeText asks for: a quarter of the machine's memory, at most kMostBytes. A text
// larger than that is copied as into any string.
inline constexpr std::size_t kMostBytes = std::size_t{16} << 30;
MOXHOST_API std::size_t LargeTextBytes() noexcept;

// An empty string with that much capacity, or an empty string without any when the address space
// cannot be had.
MOXHOST_API std::string ForLargeText() noexcept;

}  // namespace MOXSpeedRoom
