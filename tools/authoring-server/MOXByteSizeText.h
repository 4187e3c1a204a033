#pragma once
// A size as a command line gives it: a whole number of bytes, or of KiB, MiB or GiB (1024, 1024^2,
// 1024^3 bytes). KB, MB, k, M and the like are refused, not guessed: some programs read them as
// powers of 1000, others as powers of 1024, and a limit off by 5 % is found only under load.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace MOXByteSizeText {

// What a size option takes, for its help.
inline constexpr std::string_view kAccepted = "bytes, or a whole number with KiB, MiB or GiB";

// The bytes iText says, within [iLeast, iMost]; nothing, with one line saying why, otherwise.
std::optional<std::uint64_t> Parse(std::string_view iText, std::uint64_t iLeast, std::uint64_t iMost,
                                   std::string& oProblem);

// iBytes in the largest of those units that shows it whole: "64MiB", "1000".
std::string Shown(std::uint64_t iBytes);

}  // namespace MOXByteSizeText
