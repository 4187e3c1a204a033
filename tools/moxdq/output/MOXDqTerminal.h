#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text for a person's terminal: colour only where it is wanted, and the width of a text. Texts from
// servers and files go through MOXTextEscape before they get here.
class MOXDqTerminal {
 public:
  enum class Colour { None, Green, Red, Yellow, Dim, Bold };

  // Colour when standard output is a terminal and NO_COLOR is unset or empty.
  static bool ColourWanted();

  explicit MOXDqTerminal(bool iColour) : mColour(iColour) {}

  std::string Paint(Colour iColour, std::string_view iText) const;


  // Columns the text takes: one per UTF-8 character.
  static std::size_t Width(std::string_view iText);

 private:
  bool mColour;
};
