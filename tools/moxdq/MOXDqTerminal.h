#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "MOXDqEscape.h"

// Text for a person's terminal: colour only where it is wanted, and texts from the server or the
// session shown so that they cannot move the cursor or change the terminal's state.
class MOXDqTerminal {
 public:
  enum class Colour { None, Green, Red, Yellow, Dim, Bold };

  // Colour when standard output is a terminal and NO_COLOR is unset or empty.
  static bool ColourWanted();

  explicit MOXDqTerminal(bool iColour) : mColour(iColour) {}

  std::string Paint(Colour iColour, std::string_view iText) const;

  // The same as MOXDqEscape::ForTerminal.
  static std::string Printable(std::string_view iText) { return MOXDqEscape::ForTerminal(iText); }

  // Columns the text takes: one per UTF-8 character.
  static std::size_t Width(std::string_view iText);

 private:
  bool mColour;
};
