/*
 * Decides whether terminal output may carry ANSI colour, wraps text in the escape codes, and
 * measures its width without them.
 */
#include "MOXDqTerminal.h"

#include <unistd.h>

#include <cstdlib>

bool MOXDqTerminal::ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return false;
  return isatty(STDOUT_FILENO) == 1;
}

std::string MOXDqTerminal::Paint(Colour iColour, std::string_view iText) const {
  // Indexed by Colour's numeric value, so the entries must stay in the enum's order.
  static constexpr const char* kCodes[] = {"", "\033[32m", "\033[31m", "\033[33m", "\033[2m", "\033[1m"};
  if (!mColour || iColour == Colour::None) return std::string(iText);
  return std::string(kCodes[static_cast<int>(iColour)]) + std::string(iText) + "\033[0m";
}

std::size_t MOXDqTerminal::Width(std::string_view iText) {
  std::size_t width = 0;
  // Continuation bytes (10xxxxxx) are skipped: a two-byte character counts once.
  for (const char c : iText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}
