#pragma once
// The checks of a large report repeat: a few dozen kinds, each of one title, weight and outcome. A
// writer lays out each kind's bytes once and keeps them, then hands the kept bytes on whole. The
// depth is part of a kind where the layout indents by it (0 where it does not).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // The bytes kept for iKey; empty when none are.
  std::string_view Find(const Key& iKey) const noexcept {
    if (mKinds.empty()) return {};
    for (std::size_t slot = Hash(iKey) & mMask;; slot = (slot + 1) & mMask) {
      const std::uint32_t kind = mSlots[slot];
      if (kind == kFree) return {};
      if (mKinds[kind].key == iKey) return Bytes(mKinds[kind]);
    }
  }
  // Keeps iKey's bytes unless they are empty, iKey is kept already or enough kinds are kept (a tree of
  // all-different checks must not copy itself into the table).
  void Keep(const Key& iKey, std::string_view iBytes) {
    if (iBytes.empty() || mKinds.size() >= kMost || !Find(iKey).empty()) return;
    if ((mKinds.size() + 1) * 2 > mSlots.size()) Spread(mSlots.empty() ? 64 : mSlots.size() * 2);
    mKinds.push_back(Kind{iKey, mBytes.size(), iBytes.size()});
    mBytes.append(iBytes);
    Place(mKinds.size() - 1);
  }

 private:
  static constexpr std::size_t kMost = 1 << 16;
  static constexpr std::uint32_t kFree = ~std::uint32_t{0};

  struct Kind {
    Key key;
    std::size_t at;  // in mBytes
    std::size_t size;
  };
  std::string_view Bytes(const Kind& iKind) const noexcept { return std::string_view(mBytes).substr(iKind.at, iKind.size); }

  static std::size_t Hash(const Key& iKey) noexcept {
    const std::uint64_t a = (std::uint64_t{iKey.title} << 32) ^ static_cast<std::uint32_t>(iKey.weight);
    const std::uint64_t b = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(iKey.depth)) << 8) ^ iKey.outcome ^
                            (std::uint64_t{iKey.recorded} << 4) ^ (std::uint64_t{iKey.hasWeight} << 5);
    const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  // An open table at most half full: a lookup is a multiply and a probe or two, where a node table
  // (a division by its prime and a node per kind) took a third of the JSON writer's time.
  void Spread(std::size_t iSlots) {
    mSlots.assign(iSlots, kFree);
    mMask = iSlots - 1;
    for (std::size_t kind = 0; kind < mKinds.size(); ++kind) Place(kind);
  }
  void Place(std::size_t iKind) {
    std::size_t slot = Hash(mKinds[iKind].key) & mMask;
    while (mSlots[slot] != kFree) slot = (slot + 1) & mMask;
    mSlots[slot] = static_cast<std::uint32_t>(iKind);
  }

  std::vector<Kind> mKinds;
  std::vector<std::uint32_t> mSlots;  // kinds by hash, kFree where none
  std::size_t mMask = 0;
  std::string mBytes;  // every kind's bytes, one after another
};
