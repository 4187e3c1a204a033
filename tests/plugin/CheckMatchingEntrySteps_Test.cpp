// The hand-written step splitter of ruleset entry names must yield exactly what a regex iterator over
// "([^/]*)" yields, since that is how stored entry names have always been read.
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "../../KnowHowPLMPersistency/MOXDesignQualityResultModel.m/src/MOXRulesetEntrySteps.h"

namespace {

std::vector<std::string> RegexSteps(const std::string& iName) {
  static const std::regex kStep("([^/]*)", std::regex::ECMAScript);
  std::vector<std::string> steps;
  for (std::sregex_iterator it(iName.begin(), iName.end(), kStep), end; it != end; ++it) steps.push_back(it->str(1));
  return steps;
}

std::vector<std::string> SplitterSteps(const std::string& iName) {
  std::vector<std::string> steps;
  MOXRulesetEntrySteps splitter(iName);
  std::string_view step;
  while (splitter.Next(step)) steps.emplace_back(step);
  return steps;
}

TEST(RulesetEntrySteps, YieldWhatTheRegexIteratorYieldsForEveryShapeOfName) {
  const char* const names[] = {"",      "G",        "G/R",     "/G",      "G/",       "/",     "//",
                               "G//R",  "G/R1/R2",  "/G/R/",   "///G///", "fn",       "a b/c d", "G/R1//R2/",
                               "\xC3\xA9/\xE2\x82\xAC", "G/R\x01/x", "Processing Group 1/Rule Set A"};
  for (const char* name : names) EXPECT_EQ(SplitterSteps(name), RegexSteps(name)) << "name \"" << name << "\"";
}

TEST(RulesetEntrySteps, YieldWhatTheRegexIteratorYieldsForAllShortNames) {
  // Every name of up to six characters over "a", "b" and "/": all placements of separators.
  const char alphabet[] = {'a', 'b', '/'};
  std::vector<std::string> names = {""};
  for (std::size_t first = 0; first < names.size() && names[first].size() < 6; ++first)
    for (char c : alphabet) names.push_back(names[first] + c);
  for (const std::string& name : names) ASSERT_EQ(SplitterSteps(name), RegexSteps(name)) << "name \"" << name << "\"";
}

TEST(RulesetEntrySteps, FollowEachNonEmptyFieldByAnEmptyStep) {
  EXPECT_EQ(SplitterSteps("G/R"), (std::vector<std::string>{"G", "", "R", ""}));
  EXPECT_EQ(SplitterSteps("/G"), (std::vector<std::string>{"", "G", ""}));
  EXPECT_EQ(SplitterSteps("G//R"), (std::vector<std::string>{"G", "", "", "R", ""}));
  EXPECT_EQ(SplitterSteps(""), (std::vector<std::string>{""}));
}

}  // namespace
