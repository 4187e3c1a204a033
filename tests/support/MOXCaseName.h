#pragma once
#include <cctype>
#include <ostream>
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

// Lets GoogleTest print a case by its words instead of its raw bytes, in test lists and failures.
// Put it next to the case's struct, in the same namespace: MOX_PRINTS_CASE_AS(RefusalCase, iCase.what).
#define MOX_PRINTS_CASE_AS(Case, ...) \
  [[maybe_unused]] inline void PrintTo(const Case& iCase, std::ostream* oOut) { *oOut << (__VA_ARGS__); }
