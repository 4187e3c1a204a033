#pragma once
// A result content as it is stored: one JSON object whose members are the elements that were checked
// (keyed by their path of ids), each an object of the element's own attributes and of ruleset entries
// ("group/ruleset/..."), each entry an object of checks. Contents may be stored with their quotes
// escaped, so every reader removes every backslash before parsing.
#include <array>
#include <string>
#include <string_view>

namespace MOXResultContentText {

// An element's own attributes: never a ruleset entry for the weights.
inline constexpr char kTimeStamp[] = "TS";
inline constexpr char kPhysicalId[] = "physicalid";
inline constexpr char kIsElement[] = "#ele";
inline constexpr char kLabel[] = "label";
// The report tree reads this one as a ruleset entry all the same.
inline constexpr char kFunction[] = "fn";
inline constexpr std::array<std::string_view, 5> kElementAttributes = {kTimeStamp, kPhysicalId, kIsElement, kLabel,
                                                                       kFunction};

// Members of a check.
inline constexpr char kCheckTitle[] = "Title";
inline constexpr char kCheckStatus[] = "Status";
inline constexpr char kCheckWeight[] = "Weight";  // a decimal integer written as a string
// The statuses; any other is neither.
inline constexpr char kPassed[] = "Pass";
inline constexpr char kFailed[] = "Fail";

bool IsElementAttribute(std::string_view iMember);

// The byte that every reader removes (the backslash); a reader with a faster copy applies it itself.
inline constexpr char kRemovedByte = '\\';

// Removes every backslash in place. A backslash byte never occurs inside a multi-byte UTF-8 sequence,
// so what remains is as valid as what was given; a text without one is not touched.
void RemoveBackslashes(std::string& ioText);
std::string WithoutBackslashes(std::string_view iText);

}  // namespace MOXResultContentText
