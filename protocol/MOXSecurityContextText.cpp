/*
 * Cuts a role.organization.space text into its three parts and joins three parts into such a text.
 * IsWellFormed is Split with the parts thrown away, so the two cannot disagree. Joining checks
 * nothing: a space that holds a dot of its own comes back from Split with its first half moved
 * into the organization.
 */
#include "MOXSecurityContextText.h"

#include <algorithm>

namespace MOXSecurityContextText {

namespace {
constexpr char kDot = '.';

bool HoldsControlCharacter(std::string_view iText) {
  return std::any_of(iText.begin(), iText.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // count as below 0x20.
    return byte < 0x20 || byte == 0x7F;
  });
}
}  // namespace

std::optional<Parts> Split(std::string_view iText) {
  const std::size_t first = iText.find(kDot);
  const std::size_t last = iText.rfind(kDot);
  // One dot alone gives first == last. Past this line last is at least first + 1, so the length
  // last - first - 1 cannot wrap.
  if (first == std::string_view::npos || first == last || HoldsControlCharacter(iText)) return std::nullopt;
  Parts parts{std::string(iText.substr(0, first)), std::string(iText.substr(first + 1, last - first - 1)),
              std::string(iText.substr(last + 1))};
  if (parts.role.empty() || parts.organization.empty() || parts.space.empty()) return std::nullopt;
  return parts;
}

bool IsWellFormed(std::string_view iText) { return Split(iText).has_value(); }

std::string Join(std::string_view iRole, std::string_view iOrganization, std::string_view iSpace) {
  std::string text;
  AppendJoined(text, iRole, iOrganization, iSpace);
  return text;
}

void AppendJoined(std::string& ioText, std::string_view iRole, std::string_view iOrganization, std::string_view iSpace) {
  ioText.reserve(ioText.size() + iRole.size() + iOrganization.size() + iSpace.size() + 2);
  ioText.append(iRole).append(1, kDot).append(iOrganization).append(1, kDot).append(iSpace);
}

}  // namespace MOXSecurityContextText
