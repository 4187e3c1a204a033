#pragma once
#include <cstdint>
#include <cstring>
#include <functional>

// An interface id: 128 bits, compared by value.
struct MOXIID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend constexpr bool operator==(const MOXIID& a, const MOXIID& b) noexcept {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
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
