#pragma once
// "Weight" values a check may hold, with what each weighs: the one table that the library's weights
// (through the services) and moxdq's weight, tree and report (run as a process) are held to, so that
// every reader of a weight counts the same. Values are written as JSON, backslash-free as every stored
// content is read.
#include <climits>
#include <optional>

#include "MOXCaseName.h"

struct MOXTestWeightText {
  const char* what;
  const char* json;            // the member's value
  std::optional<int> weighs;   // nothing: the check adds no weight ("weight -")
};
MOX_PRINTS_CASE_AS(MOXTestWeightText, iCase.what)

inline constexpr MOXTestWeightText kMOXTestWeightTexts[] = {
    {"digits", R"("5")", 5},
    {"zero", R"("0")", 0},
    {"blanks around", R"(" 5 ")", 5},
    {"blanks before", R"("   12")", 12},
    {"a blank after", R"("3 ")", 3},
    {"a plus sign", R"("+7")", 7},
    {"a minus sign", R"("-4")", -4},
    {"blanks and a sign", R"(" -6 ")", -6},
    {"leading zeros", R"("007")", 7},
    {"leading zeros after a sign", R"("-0008")", -8},
    {"two signs", R"("+-5")", std::nullopt},
    {"a sign alone", R"("+")", std::nullopt},
    {"a blank after the sign", R"("- 5")", std::nullopt},
    {"a blank inside", R"("5 5")", std::nullopt},
    {"empty", R"("")", std::nullopt},
    {"blanks only", R"("  ")", std::nullopt},
    {"a decimal point", R"("2.5")", std::nullopt},
    {"hexadecimal", R"("0x10")", std::nullopt},
    {"an exponent", R"("1e2")", std::nullopt},
    {"words", R"("five")", std::nullopt},
    {"the largest that leaves room for the other check", R"("2147483644")", 2147483644},
    {"the smallest int", R"("-2147483648")", INT_MIN},
    {"one past the largest int", R"("2147483648")", std::nullopt},
    {"one past the smallest int", R"("-2147483649")", std::nullopt},
    {"twenty digits", R"("99999999999999999999")", std::nullopt},
    {"many leading zeros", R"("0000000000000000000009")", 9},
    {"a fullwidth digit", "\"\xEF\xBC\x95\"", std::nullopt},
    {"an Arabic-Indic digit", "\"\xD9\xA5\"", std::nullopt},
    {"a no-break space after", "\"5\xC2\xA0\"", std::nullopt},
    {"a number", "5", std::nullopt},
    {"a number with a fraction", "5.0", std::nullopt},
    {"true", "true", std::nullopt},
    {"null", "null", std::nullopt},
    {"an array of a text", R"(["5"])", std::nullopt},
    {"an object", R"({"Weight":"5"})", std::nullopt},
};
