#include "MOXResultContentText.h"

#include <algorithm>

namespace MOXResultContentText {

bool IsElementAttribute(std::string_view iMember) {
  return std::find(kElementAttributes.begin(), kElementAttributes.end(), iMember) != kElementAttributes.end();
}

void RemoveBackslashes(std::string& ioText) {
  // The search for the first one is a memchr; only a text that has one is rewritten.
  if (const std::size_t first = ioText.find(kRemovedByte); first != std::string::npos)
    ioText.erase(std::remove(ioText.begin() + static_cast<std::ptrdiff_t>(first), ioText.end(), kRemovedByte), ioText.end());
}

std::string WithoutBackslashes(std::string_view iText) {
  std::string text(iText);
  RemoveBackslashes(text);
  return text;
}

}  // namespace MOXResultContentText
