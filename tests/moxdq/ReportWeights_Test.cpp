#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "MOXCaseName.h"
#include "MOXDqReportWeights.h"
#include "MOXTestWeightTexts.h"

namespace {

// A content of one element R/E with one ruleset; iChecks are its checks' members, "c1": {...}, ...
std::string Content(const std::string& iChecks) {
  return R"({"R/E": {"physicalid": "E", "label": "part", "Rules/Set": {)" + iChecks + "}}}";
}

std::string Check(const std::string& iTitle, const std::string& iWeightJson) {
  return R"({"Title": ")" + iTitle + R"(", "Status": "Pass", "Weight": )" + iWeightJson + "}";
}

class ReportWeightText : public ::testing::TestWithParam<MOXTestWeightText> {};

// The report reads each weight text as the library does (the same table holds the library to it).
TEST_P(ReportWeightText, IsReadAsTheLibraryReadsIt) {
  const MOXTestWeightText& c = GetParam();
  MOXDqReportWeights weights(Content(R"("c1": )" + Check("t", c.json) + R"(, "c2": )" + Check("u", R"("3")")));
  const std::uint32_t element = weights.Element("E");
  ASSERT_NE(element, MOXDqReportWeights::kNoElement);
  EXPECT_EQ(weights.Take(element, "t"), c.weighs);
  EXPECT_EQ(weights.Sum(element), c.weighs.value_or(0) + 3);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReportWeightText, ::testing::ValuesIn(kMOXTestWeightTexts), MOXCaseNameByWhat);

TEST(ReportWeights, GivesATitleMetTwiceItsWeightsInContentOrderThenTheLastAgain) {
  MOXDqReportWeights weights(Content(R"("c1": )" + Check("t", R"("1")") + R"(, "c2": )" + Check("t", R"("2")")));
  const std::uint32_t element = weights.Element("E");
  EXPECT_EQ(weights.Take(element, "t"), 1);
  EXPECT_EQ(weights.Take(element, "t"), 2);
  EXPECT_EQ(weights.Take(element, "t"), 2);
  EXPECT_EQ(weights.Take(element, "none such"), std::nullopt);
}

TEST(ReportWeights, KnowsAnElementByTheLastIdOfItsPathAndSumsEveryPathOfIt) {
  MOXDqReportWeights weights(R"({"A/E": {"S": {"c1": {"Title": "t", "Status": "Pass", "Weight": "4"}}},
                                 "B/C/E": {"S": {"c1": {"Title": "t", "Status": "Fail", "Weight": "5"}}}})");
  EXPECT_EQ(MOXDqReportWeights::ElementIdOf("B/C/E"), "E");
  EXPECT_EQ(MOXDqReportWeights::ElementIdOf("E"), "E");
  EXPECT_EQ(weights.Sum(weights.Element("E")), 9);
  EXPECT_EQ(weights.Element("C"), MOXDqReportWeights::kNoElement);
  EXPECT_EQ(weights.Sum(MOXDqReportWeights::kNoElement), 0);
}

TEST(ReportWeights, PassesByAMemberNamedAgainInOneObject) {
  MOXDqReportWeights weights(Content(R"("c1": )" + Check("t", R"("1")") + R"(, "c1": )" + Check("t", R"("50")")));
  EXPECT_EQ(weights.Sum(weights.Element("E")), 1);
}

TEST(ReportWeights, RecordsNothingOfATextThatIsNotAJsonObject) {
  for (const char* text : {"", "[]", "\"text\"", "{\"R/E\": {\"S\": {\"c1\": {\"Title\": \"t\", \"Weight\": \"5\"}"}) {
    SCOPED_TRACE(text);
    MOXDqReportWeights weights(text);
    EXPECT_EQ(weights.Sum(weights.Element("E")), 0);
  }
}

// With room after it the text is read where it lies: whatever the bytes after it say, it reads as
// its copy does (a number, a text or a truncation at the very end of the text included).
TEST(ReportWeights, ReadsATextWithRoomAfterItAsItsCopy) {
  const std::string element = R"({"R/E": {"S": {"c1": {"Title": "t", "Status": "Pass", "Weight": "4"}, "c2": {"Title": "u", "Weight": 7)";
  for (const std::string& text : {element + "}}}}", element, element + "}}}} ", std::string("{}")}) {
    for (const char after : {'9', '"', '}', '\0'}) {
      SCOPED_TRACE(text + " then " + std::string(1, after));
      const std::string buffer = text + std::string(MOXDqReportWeights::kReadAfterText, after);
      MOXDqReportWeights inPlace(std::string_view(buffer.data(), text.size()), MOXDqReportWeights::kReadAfterText);
      MOXDqReportWeights copied(text);
      EXPECT_EQ(inPlace.Sum(inPlace.Element("E")), copied.Sum(copied.Element("E")));
      EXPECT_EQ(inPlace.Take(inPlace.Element("E"), "t"), copied.Take(copied.Element("E"), "t"));
    }
  }
}

}  // namespace
