#pragma once
#include <cstddef>
#include <string_view>
#include "MOXHostExport.h"

// Text on its way to the parser, which reads up to kPadding bytes past the end of what it parses.
// Each thread keeps one buffer for a small text from one load to the next. A large one lies on huge
// pages, so that a large text costs one page fault per 2 MB, and after the load the largest is kept
// for the whole process under the host's rule for large buffers (MOXSpeedKept.h).
class MOXHOST_API MOXJsonParseInput {
 public:
  static constexpr std::size_t kPadding = 64;

  MOXJsonParseInput() = default;
  MOXJsonParseInput(const MOXJsonParseInput&) = delete;
  MOXJsonParseInput& operator=(const MOXJsonParseInput&) = delete;
  ~MOXJsonParseInput();  // keeps the buffer for a next load, or gives it back

  // The bytes of iText copied, or those left once every byte iDropped is taken out; padded.
  std::string_view Copy(std::string_view iText);
  std::string_view CopyWithout(std::string_view iText, char iDropped);

  // Copies iText to oOut without the bytes iDropped; gives the count written. oOut has room for
  // iText.size() + 16 bytes (the vector code stores whole blocks): MOXSpeedBytes::CopyWithout.
  static std::size_t CopyWithoutBytes(char* oOut, std::string_view iText, char iDropped) noexcept;

 private:
  char* Room(std::size_t iBytes);
  std::string_view Padded(std::size_t iSize);

  char* mData = nullptr;
  std::size_t mCapacity = 0;
  bool mOwned = false;  // a large buffer of this load only, not the thread's
};
