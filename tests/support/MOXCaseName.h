#pragma once
#include <cctype>
#include <string>

// A parameterised test's name from the words of its case ("CR LF in the header" gives
// "CR_LF_in_the_header"), so that a failing row names itself.
inline std::string MOXCaseName(std::string iWords) {
  for (char& c : iWords)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return iWords;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `what` member.
inline constexpr auto MOXCaseNameByWhat = [](const auto& iInfo) { return MOXCaseName(iInfo.param.what); };
