#include "MOXByteSizeText.h"

#include <array>
#include <cctype>

namespace {

struct Unit {
  std::string_view name;
  std::uint64_t bytes;
};
// Largest first: Shown takes the first that divides.
constexpr std::array<Unit, 4> kUnits{{{"GiB", 1ull << 30}, {"MiB", 1ull << 20}, {"KiB", 1ull << 10}, {"B", 1}}};

// Spellings that some programs read as powers of 1000 and others as powers of 1024, with the power
// they name.
constexpr std::array<std::pair<std::string_view, int>, 6> kAmbiguous{
    {{"k", 1}, {"kb", 1}, {"m", 2}, {"mb", 2}, {"g", 3}, {"gb", 3}}};

bool SameLetters(std::string_view iLeft, std::string_view iRight) {
  if (iLeft.size() != iRight.size()) return false;
  for (std::size_t i = 0; i < iLeft.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(iLeft[i])) != std::tolower(static_cast<unsigned char>(iRight[i])))
      return false;
  return true;
}

bool Times(std::uint64_t iLeft, std::uint64_t iRight, std::uint64_t& oProduct) {
  return !__builtin_mul_overflow(iLeft, iRight, &oProduct);
}

// Appended piece by piece: a concatenated temporary trips a false -Wrestrict of g++ 12 at -O3.
std::string Quoted(std::string_view iText) {
  std::string quoted = "\"";
  quoted += iText;
  quoted += '"';
  return quoted;
}

}  // namespace

std::optional<std::uint64_t> MOXByteSizeText::Parse(std::string_view iText, std::uint64_t iLeast,
                                                    std::uint64_t iMost, std::string& oProblem) {
  const std::string write = std::string(": write ") + std::string(kAccepted) + ", such as 4096 or 128MiB";
  std::size_t end = 0;
  std::uint64_t number = 0;
  bool tooLarge = false;
  for (; end < iText.size() && iText[end] >= '0' && iText[end] <= '9'; ++end)
    tooLarge = tooLarge || !Times(number, 10, number) || __builtin_add_overflow(number, iText[end] - '0', &number);
  if (end == 0) {
    oProblem = (iText.empty() ? std::string("no size given") : Quoted(iText) + " is no size") + write;
    return std::nullopt;
  }
  const std::string_view digits = iText.substr(0, end);
  while (end < iText.size() && iText[end] == ' ') ++end;
  const std::string_view unit = iText.substr(end);
  if (!unit.empty() && (unit.front() == '.' || unit.front() == ',')) {
    oProblem = Quoted(iText) + ": whole numbers only (1536MiB, not 1.5GiB)";
    return std::nullopt;
  }
  std::uint64_t scale = unit.empty() ? 1 : 0;
  for (const Unit& known : kUnits)
    if (scale == 0 && SameLetters(unit, known.name)) scale = known.bytes;
  if (scale == 0) {
    for (const auto& [name, power] : kAmbiguous) {
      if (!SameLetters(unit, name)) continue;
      // Both readings, so that the user picks the meant one.
      std::uint64_t decimal = number;
      bool fits = !tooLarge;
      for (int i = 0; i < power; ++i) fits = fits && Times(decimal, 1000, decimal);
      oProblem = Quoted(iText) + ": " + std::string(unit) + " means 1000 to some programs and 1024 to others: write " +
                 std::string(digits) + std::string(kUnits[3 - power].name);
      if (fits) oProblem += " or " + std::to_string(decimal);
      return std::nullopt;
    }
    oProblem = Quoted(iText) + ": unknown unit " + Quoted(unit) + write;
    return std::nullopt;
  }
  std::uint64_t bytes = 0;
  if (tooLarge || !Times(number, scale, bytes) || bytes > iMost) {
    oProblem = Quoted(iText) + " is more than the most it takes, " + Shown(iMost);
    return std::nullopt;
  }
  if (bytes < iLeast) {
    oProblem = Quoted(iText) + " is less than the least it takes, " + Shown(iLeast);
    return std::nullopt;
  }
  return bytes;
}

std::string MOXByteSizeText::Shown(std::uint64_t iBytes) {
  for (const Unit& unit : kUnits)
    if (iBytes != 0 && iBytes % unit.bytes == 0 && unit.bytes > 1)
      return std::to_string(iBytes / unit.bytes) + std::string(unit.name);
  return std::to_string(iBytes);
}
