#pragma once
// The checks of a large report repeat: a few dozen kinds, each of one title, weight and outcome. A
// writer lays out each kind's bytes once and keeps them, then hands the kept bytes on whole. The
// depth is part of a kind where the layout indents by it (0 where it does not).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "MOXDqReport.h"

class MOXDqReportCheckLayouts {
 public:
  struct Key {
    std::uint32_t title;
    std::int32_t weight;
    std::int32_t depth;
    std::uint8_t outcome;
    bool recorded;
    bool hasWeight;
    bool operator==(const Key& iOther) const noexcept {
      return title == iOther.title && weight == iOther.weight && depth == iOther.depth && outcome == iOther.outcome &&
             recorded == iOther.recorded && hasWeight == iOther.hasWeight;
    }
  };
  static Key KeyOf(const MOXDqReport::Check& iCheck, int iDepth = 0) noexcept {
    return Key{iCheck.title, iCheck.weight, iDepth, static_cast<std::uint8_t>(iCheck.outcome), iCheck.recorded, iCheck.hasWeight};
  }

  // The bytes kept for iKey, or null.
  const std::string* Find(const Key& iKey) const {
    const auto found = mKept.find(iKey);
    return found == mKept.end() ? nullptr : &found->second;
  }
  // Keeps iKey's bytes unless they are empty or enough kinds are kept (a tree of all-different
  // checks must not copy itself into the table).
  void Keep(const Key& iKey, std::string_view iBytes) {
    if (!iBytes.empty() && mKept.size() < kMost) mKept.emplace(iKey, std::string(iBytes));
  }

 private:
  static constexpr std::size_t kMost = 1 << 16;
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const noexcept {
      const std::uint64_t a = (std::uint64_t{iKey.title} << 32) ^ static_cast<std::uint32_t>(iKey.weight);
      const std::uint64_t b = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(iKey.depth)) << 8) ^ iKey.outcome ^
                              (std::uint64_t{iKey.recorded} << 4) ^ (std::uint64_t{iKey.hasWeight} << 5);
      return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
    }
  };
  std::unordered_map<Key, std::string, KeyHash> mKept;
};
