/*
 * Prepares text for a terminal: colours it, makes control bytes visible and measures its width.
 * SequenceLength reads one UTF-8 character at the front of a non-empty text and answers 0 for
 * malformed bytes and C1 controls; Printable walks a whole text with it.
 */
#include "MOXDqTerminal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Length of the valid UTF-8 sequence at the start of iText, or 0.
std::size_t SequenceLength(std::string_view iText) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned int min = 0;
  unsigned int value = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) { length = 2; min = 0x80; value = lead & 0x1Fu; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; min = 0x800; value = lead & 0x0Fu; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; min = 0x10000; value = lead & 0x07u; }
  else return 0;
  if (iText.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // Refuses overlong forms, values past the Unicode range and surrogates: C0 AF decodes to 0x2F,
  // below the two-byte minimum of 0x80.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  // C1 controls are as dangerous on a terminal as C0 ones.
  if (value >= 0x80 && value <= 0x9F) return 0;
  return length;
}

}  // namespace

bool MOXDqTerminal::ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return false;
  return isatty(STDOUT_FILENO) == 1;
}

std::string MOXDqTerminal::Paint(Colour iColour, std::string_view iText) const {
  // Indexed by the Colour value, so the order must follow the enum.
  static constexpr const char* kCodes[] = {"", "\033[32m", "\033[31m", "\033[33m", "\033[2m", "\033[1m"};
  if (!mColour || iColour == Colour::None) return std::string(iText);
  return std::string(kCodes[static_cast<int>(iColour)]) + std::string(iText) + "\033[0m";
}

std::string MOXDqTerminal::Printable(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  while (!iText.empty()) {
    const unsigned char lead = static_cast<unsigned char>(iText[0]);
    const std::size_t length = SequenceLength(iText);
    // SequenceLength answers 1 for C0 controls and DEL, so they are tested here. One byte is
    // escaped at a time: C2 9B, a C1 control, comes out as \xC2\x9B.
    if (length == 0 || lead < 0x20 || lead == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
      out += escaped;
      iText.remove_prefix(1);
      continue;
    }
    out.append(iText.substr(0, length));
    iText.remove_prefix(length);
  }
  return out;
}

std::size_t MOXDqTerminal::Width(std::string_view iText) {
  std::size_t width = 0;
  // Continuation bytes are not counted: C3 A9 is two bytes but one column.
  for (const char c : iText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}
