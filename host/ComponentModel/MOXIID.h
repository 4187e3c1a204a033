#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

// An interface id: 128 bits, compared by value.
struct MOXIID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  // Every cast compares ids: two words, not eleven fields.
  friend constexpr bool operator==(const MOXIID& a, const MOXIID& b) noexcept {
    struct Words {
      std::uint64_t low, high;
    };
    const Words x = std::bit_cast<Words>(a);
    const Words y = std::bit_cast<Words>(b);
    return ((x.low ^ y.low) | (x.high ^ y.high)) == 0;
  }
};

template <>
struct std::hash<MOXIID> {
  std::size_t operator()(const MOXIID& id) const noexcept {
    std::uint64_t lo = 0;
    std::memcpy(&lo, id.Data4, 8);
    return std::hash<std::uint64_t>{}((std::uint64_t{id.Data1} << 32 | std::uint64_t{id.Data2} << 16 | id.Data3) ^ lo);
  }
};

// Ids of host-side interfaces are emitted with default visibility so that every module sees one object.
#define MOX_DEFINE_IID(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  __attribute__((visibility("default"))) inline constexpr MOXIID name{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}

MOX_DEFINE_IID(IID_MOXBaseUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// Every interface class declares its id with this macro, so that typed handles can ask for it.
#define MOX_DECLARE_INTERFACE_ID(iid) \
  static constexpr const MOXIID& InterfaceId() noexcept { return iid; }
