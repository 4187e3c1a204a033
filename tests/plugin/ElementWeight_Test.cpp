// Weights of an element, read from a result's content through the services component.
#include <string>
#include "MOXTestSupport.h"
#include "MOXTestWeightTexts.h"

namespace {

// Checks how an element's weight is summed out of a result's JSON content. Two tables drive the
// parameterized tests: one varies the shape of the content and the way the element is chosen, the
// other only the text of a single weight. Both go through WeightIn, which makes a fresh services
// component and result for each call, stores the content and asks for the weight. The last two
// tests call the services themselves, because they need a null result or one result read twice.
struct ElementWeightCase {
  const char* mName;
  // Stored as it stands, so a row may hold escaped quotes, broken JSON or nothing.
  const char* mContent;
  const char* mId;
  // True compares mId with the whole physicalid and stops at the first match; false adds up the
  // elements whose key contains mId.
  bool mExact;
  // MOX_S_FALSE is the code of a successful read, even when no element matched; MOX_E_FAIL is for
  // content that is empty, malformed or not an object.
  MOXResult mResult;
  // Rows that expect a failure hold 0 here, since a failed read must still write the weight.
  int mWeight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failing case is printed as raw bytes.
void PrintTo(const ElementWeightCase& iCase, std::ostream* oStream) { *oStream << iCase.mName; }

// Two checks of weight 2 and 3 under one entry: an element whose checks are all counted weighs 5.
#define CHECKS_2_3 R"({"c1":{"Title":"A","Status":"Pass","Weight":"2"},"c2":{"Title":"B","Status":"Fail","Weight":"3"}})"

// The sum runs over element, entry and check. In the non-exact "I" row, T/I gives 2 + 3 and T/I/J
// gives 10, while the key T/K has no "I", so 15 is expected. In the row of odd weight texts only
// "-4" and "12" are decimal integers, which makes 8. An empty id matches a missing physicalid when
// exact, and every key when not.
const ElementWeightCase kElementWeightCases[] = {
    {"ExactTakesTheElementWhosePhysicalIdMatches",
     R"({"T":{"physicalid":"T","G/R":)" CHECKS_2_3 R"(},"T/I":{"physicalid":"I","G/R":{"c":{"Weight":"7"}}}})", "I",
     true, MOX_S_FALSE, 7},
    {"ExactCountsOnlyTheFirstOfTwoEqualPhysicalIds",
     R"({"A":{"physicalid":"X","G/R":{"c":{"Weight":"4"}}},"B":{"physicalid":"X","G/R":{"c":{"Weight":"9"}}}})", "X",
     true, MOX_S_FALSE, 4},
    {"ExactNeverLooksAtTheKey", R"({"X/Y":{"physicalid":"Z","G/R":{"c":{"Weight":"4"}}}})", "X", true, MOX_S_FALSE, 0},
    {"ExactWithAnEmptyIdTakesTheFirstElementWithoutPhysicalId",
     R"({"A":{"physicalid":"A","G/R":{"c":{"Weight":"1"}}},"B":{"G/R":{"c":{"Weight":"6"}}},"C":{"G/R":{"c":{"Weight":"8"}}}})",
     "", true, MOX_S_FALSE, 6},
    {"NonExactSumsEveryKeyThatContainsTheId",
     R"({"T/I":{"G/R":)" CHECKS_2_3 R"(},"T/I/J":{"G/R":{"c":{"Weight":"10"}}},"T/K":{"G/R":{"c":{"Weight":"100"}}}})",
     "I", false, MOX_S_FALSE, 15},
    {"NonExactNeverLooksAtThePhysicalId", R"({"T/K":{"physicalid":"I","G/R":{"c":{"Weight":"4"}}}})", "I", false,
     MOX_S_FALSE, 0},
    {"NothingMatchedGivesZero", R"({"T":{"physicalid":"T","G/R":)" CHECKS_2_3 R"(}})", "nothing", true, MOX_S_FALSE, 0},
    {"ReservedMembersAreSkippedEvenWhenTheyHoldChecks",
     R"({"T":{"physicalid":"T","TS":{"c":{"Weight":"1"}},"#ele":{"c":{"Weight":"1"}},"label":{"c":{"Weight":"1"}},)"
     R"("fn":{"c":{"Weight":"1"}},"G/R":{"c":{"Weight":"5"}}}})",
     "T", true, MOX_S_FALSE, 5},
    {"EntriesAndChecksThatAreNotObjectsAddNothing",
     R"({"T":{"physicalid":"T","G/A":"5","G/B":[{"Weight":"5"}],"G/R":{"c":"5","d":{"Weight":"5"}}}})", "T", true,
     MOX_S_FALSE, 5},
    {"WeightAsANumberAddsNothing", R"({"T":{"physicalid":"T","G/R":{"c":{"Weight":5},"d":{"Weight":"1"}}}})", "T",
     true, MOX_S_FALSE, 1},
    {"WeightThatIsNotADecimalIntegerAddsNothing",
     R"({"T":{"physicalid":"T","G/R":{"a":{"Weight":"0x10"},"b":{"Weight":"2.5"},"c":{"Weight":"five"},)"
     R"("d":{"Weight":""},"e":{"Weight":"-4"},"f":{"Weight":"12"}}}})",
     "T", true, MOX_S_FALSE, 8},
    {"WeightWithBlanksAroundCounts", R"({"T":{"physicalid":"T","G/R":{"a":{"Weight":" 4 "},"b":{"Weight":"+3"}}}})",
     "T", true, MOX_S_FALSE, 7},
    {"WeightInOtherDigitsAddsNothing",
     "{\"T\":{\"physicalid\":\"T\",\"G/R\":{\"a\":{\"Weight\":\"\xEF\xBC\x95\"},\"b\":{\"Weight\":\"2\xC2\xA0\"},\"c\":{\"Weight\":\"1\"}}}}",
     "T", true, MOX_S_FALSE, 1},
    {"ExactWithAnEmptyIdTakesAnElementWhosePhysicalIdIsNotText",
     R"({"A":{"physicalid":"A","G/R":{"c":{"Weight":"1"}}},"B":{"physicalid":7,"G/R":{"c":{"Weight":"6"}}}})", "", true,
     MOX_S_FALSE, 6},
    {"ExactComparesWholeNonAsciiIds",
     "{\"A\":{\"physicalid\":\"I\xC3\xA9x\",\"G/R\":{\"c\":{\"Weight\":\"1\"}}},\"B\":{\"physicalid\":\"I\xC3\xA9\",\"G/R\":{\"c\":{\"Weight\":\"6\"}}}}",
     "I\xC3\xA9", true, MOX_S_FALSE, 6},
    {"ChecksWithoutWeightAddNothing", R"({"T":{"physicalid":"T","G/R":{"a":{"Title":"A"},"b":{"Weight":"3"}}}})", "T",
     true, MOX_S_FALSE, 3},
    {"OnlyTheTwoLevelsBelowTheElementAreRead",
     R"({"T":{"physicalid":"T","G/R":{"c":{"Weight":"2","inner":{"Weight":"50"}}}}})", "T", true, MOX_S_FALSE, 2},
    {"EveryEntryOfTheElementCounts",
     R"({"T":{"physicalid":"T","G/R1":{"c":{"Weight":"2"}},"G/R2":{"c":{"Weight":"3"}},"H":{"c":{"Weight":"4"}}}})",
     "T", true, MOX_S_FALSE, 9},
    {"EscapedQuotesReadLikeThePlainText",
     R"({\"T\":{\"physicalid\":\"T\",\"G/R\":{\"c\":{\"Weight\":\"6\"}}}})", "T", true, MOX_S_FALSE, 6},
    {"AMemberThatIsNotAnObjectIsAnEmptyElement", R"({"T":"text","U":{"G/R":{"c":{"Weight":"3"}}}})", "", false,
     MOX_S_FALSE, 3},
    {"EmptyContentFails", "", "T", true, MOX_E_FAIL, 0},
    {"MalformedContentFails", R"({"T":{"physicalid":"T")", "T", true, MOX_E_FAIL, 0},
    {"ContentThatIsNotAnObjectFails", R"([{"physicalid":"T"}])", "T", true, MOX_E_FAIL, 0},
    {"AnEscapedQuoteInsideATextNoLongerParses", R"({"T":{"physicalid":"say \"hi\"","G/R":{"c":{"Weight":"1"}}}})",
     "T", false, MOX_E_FAIL, 0},
};

using ElementWeight = MOXPluginTest;

// The weight of iId in a new result of iContent, through the services component as a host asks it.
MOXResult WeightIn(const MOXUnicodeString& iContent, const char* iId, bool iExact, int& oWeight) {
  MOXIDesignQualityResultServices_var services = MOXMakeServices();
  MOXIDesignQualityResult_var result = MOXMakeResult();
  // ASSERT macros need a void function, so the failure is added by hand. Without it, a component
  // that could not be made would return the same MOX_E_FAIL that some rows expect.
  if (!services || !result) {
    ADD_FAILURE() << "the services or result component could not be made";
    return MOX_E_FAIL;
  }
  result->SetDesignQualityResultContent(iContent);
  return services->GetElementWeightFromDesignQualityResult(result, iId, iExact, oWeight);
}

class ElementWeights : public MOXPluginTest, public ::testing::WithParamInterface<ElementWeightCase> {};

TEST_P(ElementWeights, SumTheChecksOfTheMatchingElements) {
  const ElementWeightCase& c = GetParam();
  // Starting at -1 tells a weight of 0 that was written from one never touched.
  int weight = -1;  // the operation sets it, whatever happens
  EXPECT_MOXRC(WeightIn(c.mContent, c.mId, c.mExact, weight), c.mResult);
  EXPECT_EQ(weight, c.mWeight);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which binds mName in every row.
INSTANTIATE_TEST_SUITE_P(Cases, ElementWeights, ::testing::ValuesIn(kElementWeightCases),
                         [](const auto& info) { return std::string(info.param.mName); });

class ElementWeightTexts : public MOXPluginTest, public ::testing::WithParamInterface<MOXTestWeightText> {};

// Each way of writing a weight, beside a check of weight 1000 that always counts.
TEST_P(ElementWeightTexts, WeighWhatTheirTextReadsAs) {
  const MOXTestWeightText& c = GetParam();
  // The text goes in without added quotes, so each entry must be a complete JSON value, including
  // its own quotes if it is a string.
  const std::string content =
      std::string(R"({"T":{"physicalid":"T","G/R":{"c":{"Weight":)") + c.json + R"(},"d":{"Weight":"1000"}}}})";
  int weight = -1;
  ASSERT_MOXRC(WeightIn(MOXUnicodeString(content), "T", true, weight), MOX_S_FALSE);
  // A text that does not count leaves 1000. The sum is unsigned so that it wraps instead of
  // overflowing: a weight of 2147483647 would be expected as -2147482649.
  EXPECT_EQ(weight, static_cast<int>(1000u + static_cast<unsigned>(c.weighs.value_or(0))));
}

INSTANTIATE_TEST_SUITE_P(Texts, ElementWeightTexts, ::testing::ValuesIn(kMOXTestWeightTexts),
                         MOXCaseNameByWhat);

TEST_F(ElementWeight, ThroughANullResultRaisesTheNullHandleError) {
  MOXIDesignQualityResultServices_var services = MOXMakeServices();
  ASSERT_TRUE(!!services);
  int weight = -1;
  EXPECT_THROW(services->GetElementWeightFromDesignQualityResult(MOXIDesignQualityResult_var(), "T", true, weight),
               MOXNullHandleError);
  // The weight must already be zeroed when the exception leaves the call.
  EXPECT_EQ(weight, 0);
}

TEST_F(ElementWeight, IsReadFromTheContentAfreshOnEveryCall) {
  MOXIDesignQualityResultServices_var services = MOXMakeServices();
  MOXIDesignQualityResult_var result = MOXMakeResult();
  ASSERT_TRUE(!!services && !!result);
  int weight = 0;
  result->SetDesignQualityResultContent(R"({"T":{"physicalid":"T","G/R":{"c":{"Weight":"2"}}}})");
  ASSERT_MOXRC(services->GetElementWeightFromDesignQualityResult(result, "T", true, weight), MOX_S_FALSE);
  EXPECT_EQ(weight, 2);
  // Same result and same id as before, so a sum remembered from the first call would show up as 2
  // instead of 11.
  result->SetDesignQualityResultContent(R"({"T":{"physicalid":"T","G/R":{"c":{"Weight":"11"}}}})");
  ASSERT_MOXRC(services->GetElementWeightFromDesignQualityResult(result, "T", true, weight), MOX_S_FALSE);
  EXPECT_EQ(weight, 11);
}

}  // namespace
