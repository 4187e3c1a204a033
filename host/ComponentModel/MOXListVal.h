#pragma once
#include <stdexcept>
#include <string>
#include <vector>

// A list of handles indexed from 1 to Size(). One template behind every MOXListVal... type.
template <class H>
class MOXListVal {
 public:
  using value_type = H;

  MOXListVal() = default;

  int Append(const H& iItem) {
    mItems.push_back(iItem);
    // The result is 1 on every return; running out of memory shows as an exception from the
    // vector.
    return 1;
  }
  int Append(H&& iItem) {
    mItems.push_back(std::move(iItem));
    return 1;
  }
  int Size() const noexcept { return static_cast<int>(mItems.size()); }
  void RemoveAll() noexcept { mItems.clear(); }
  void Reserve(int iCount) { mItems.reserve(static_cast<std::size_t>(iCount)); }

  // 1 <= iIndex <= Size(); anything else throws std::out_of_range.
  H& operator[](int iIndex) { return mItems[Checked(iIndex)]; }
  const H& operator[](int iIndex) const { return mItems[Checked(iIndex)]; }

  auto begin() noexcept { return mItems.begin(); }
  auto end() noexcept { return mItems.end(); }
  auto begin() const noexcept { return mItems.begin(); }
  auto end() const noexcept { return mItems.end(); }

 private:
  // The test stays at the caller (a compare per access); the message is built out of line.
  std::size_t Checked(int iIndex) const {
    if (iIndex < 1 || iIndex > Size()) [[unlikely]]
      ThrowOutOfRange(iIndex, Size());
    return static_cast<std::size_t>(iIndex - 1);
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void ThrowOutOfRange(int iIndex, int iSize) {
    throw std::out_of_range("MOXListVal index " + std::to_string(iIndex) + " outside 1.." + std::to_string(iSize));
  }
  std::vector<H> mItems;
};
