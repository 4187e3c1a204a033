#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
      MOXDqReportWeights inPlace(std::string_view(buffer.data(), text.size()));
      MOXDqReportWeights copied(text);
      EXPECT_EQ(inPlace.Sum(inPlace.Element("E")), copied.Sum(copied.Element("E")));
      EXPECT_EQ(inPlace.Take(inPlace.Element("E"), "t"), copied.Take(copied.Element("E"), "t"));
    }
  }
}

// A content of iElements elements R/E0, R/E1, ... read in several slices: element i has two checks
// weighing i and 1, and texts that hold the bytes a slice is cut at. iEscaped: stored with its quotes
// escaped. Each element's place in the text, so that a case can break it there.
struct SlicedContent {
  std::string text;
  std::vector<std::size_t> ends;  // one past each element's closing brace
};
SlicedContent ManySlices(int iElements, bool iEscaped) {
  SlicedContent content{"{", {}};
  const std::string q = iEscaped ? "\\\"" : "\"";
  for (int i = 0; i < iElements; ++i) {
    if (i > 0) content.text += ",\n";
    const std::string label = "part, {of} [" + std::to_string(i) + "]";
    content.text += q + "R/E" + std::to_string(i) + q + ": {" + q + "label" + q + ": " + q + label + q + ", " + q + "Rules/Set" + q +
                    ": {" + q + "c1" + q + ": {" + q + "Title" + q + ": " + q + "t,}" + q + ", " + q + "Weight" + q + ": " + q +
                    std::to_string(i) + q + "}, " + q + "c2" + q + ": {" + q + "Title" + q + ": " + q + "u" + q + ", " + q + "Weight" +
                    q + ": " + q + "1" + q + "}}, " + q + "pad" + q + ": [" + std::string(200, ' ') + "]}";
    content.ends.push_back(content.text.size());
  }
  content.text += "}";
  return content;
}
constexpr int kSlicedElements = 12000;  // about 18 slices

// A content several slices long reads as one: every element, stored plain or with escaped quotes,
// and a key met again in a later slice passed by as the first one's repeat.
TEST(ReportWeights, ReadsAContentOfManySlicesAsOne) {
  for (const bool escaped : {false, true}) {
    SCOPED_TRACE(escaped ? "escaped" : "plain");
    SlicedContent content = ManySlices(kSlicedElements, escaped);
    ASSERT_GT(content.text.size(), 3 * MOXDqReportWeights::kSliceBytes);
    const std::string q = escaped ? "\\\"" : "\"";
    content.text.pop_back();
    content.text += ", " + q + "R/E0" + q + ": {" + q + "S" + q + ": {" + q + "c1" + q + ": {" + q + "Title" + q + ": " + q + "t" + q +
                    ", " + q + "Weight" + q + ": " + q + "500" + q + "}}}}";
    MOXDqReportWeights weights(content.text);
    ASSERT_EQ(weights.Elements().size(), static_cast<std::size_t>(kSlicedElements));
    for (int i = 0; i < kSlicedElements; ++i) ASSERT_EQ(weights.Sum(weights.Element("E" + std::to_string(i))), i + 1) << i;
    EXPECT_EQ(weights.Take(weights.Element("E7"), "t,}"), 7);
  }
}

// A fault anywhere records nothing, also past the first slice and where a slice is cut: an empty
// member, a comma before the closing brace, bytes after it, a text or object left open.
TEST(ReportWeights, RecordsNothingOfAContentOfManySlicesThatBreaksLate) {
  const SlicedContent content = ManySlices(kSlicedElements, false);
  // The elements that end about where the first few slices are cut, and the last one.
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < content.ends.size(); ++i) {
    const std::size_t end = content.ends[i];
    const std::size_t into = end % MOXDqReportWeights::kSliceBytes;
    const bool nearCut = end < 4 * MOXDqReportWeights::kSliceBytes && (into < 1000 || into > MOXDqReportWeights::kSliceBytes - 1000);
    if (nearCut || i + 1 == content.ends.size()) places.push_back(end);
  }
  ASSERT_GT(places.size(), 3u);
  const std::string& text = content.text;
  std::vector<std::pair<std::string, std::string>> broken;
  for (const std::size_t at : places) {
    const std::string where = " after " + std::to_string(at);
    broken.emplace_back("empty member" + where, text.substr(0, at) + ",," + text.substr(at + 1));
    broken.emplace_back("blank member" + where, text.substr(0, at) + ", \n," + text.substr(at + 1));
    broken.emplace_back("open text" + where, text.substr(0, at) + ", \"R/X: {}" + text.substr(at));
    broken.emplace_back("open object" + where, text.substr(0, at - 1));
  }
  broken.emplace_back("comma before the end", text.substr(0, text.size() - 1) + ",}");
  broken.emplace_back("bytes after the end", text + " x");
  broken.emplace_back("two objects", text + "{}");
  broken.emplace_back("closed by a bracket", text.substr(0, text.size() - 1) + "]");
  for (const auto& [what, brokenText] : broken) {
    MOXDqReportWeights weights(brokenText);
    EXPECT_EQ(weights.Element("E0"), MOXDqReportWeights::kNoElement) << what;
    EXPECT_TRUE(weights.Entries().empty()) << what;
  }
  for (const char* whole : {"{}", " {\n} ", "{\\}"}) EXPECT_TRUE(MOXDqReportWeights(whole).Entries().empty()) << whole;
}

}  // namespace
