#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqSuggestion.h"

namespace {

struct SuggestionCase {
  const char* what;
  std::string typed;
  std::vector<std::string> candidates;
  std::optional<std::string> suggested;
};
MOX_PRINTS_CASE_AS(SuggestionCase, iCase.what)

class Suggestion : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(Suggestion, OffersTheNearestNameOnlyWhenItIsASlip) {
  const SuggestionCase& c = GetParam();
  EXPECT_EQ(MOXDqSuggestion::Nearest(c.typed, c.candidates), c.suggested);
}

const std::vector<std::string> kCommands = {"create", "attach", "delete", "list", "latest", "weight", "tree", "report"};
const std::vector<std::string> kObjects = {"GBX-1000 Gearbox", "LowerHousing.1", "Mechanical design release"};

INSTANTIATE_TEST_SUITE_P(
    Names, Suggestion,
    ::testing::Values(
        SuggestionCase{"a letter left out", "lst", kCommands, "list"},
        SuggestionCase{"two letters swapped", "crate", kCommands, "create"},
        SuggestionCase{"neighbours swapped", "tere", kCommands, "tree"},
        SuggestionCase{"case aside", "REPORT", kCommands, "report"},
        SuggestionCase{"the nearest of two near ones", "lates", kCommands, "latest"},
        SuggestionCase{"too far from every name", "frobnicate", kCommands, std::nullopt},
        SuggestionCase{"a short name far off", "zz", kCommands, std::nullopt},
        SuggestionCase{"nothing typed", "", kCommands, std::nullopt},
        SuggestionCase{"no candidates", "list", {}, std::nullopt},
        SuggestionCase{"a slip in one word of a longer name", "Gearbx", kObjects, "GBX-1000 Gearbox"},
        SuggestionCase{"a word left out", "Mechanical release", kObjects, "Mechanical design release"},
        SuggestionCase{"a text far longer than any name", std::string(300, 'l'), {std::string(300, 'l') + "x"},
                       std::nullopt}),
    MOXCaseNameByWhat);

}  // namespace
