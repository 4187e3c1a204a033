// The result component made by name and used through its interface handle.
#include <string>
#include <vector>
#include "MOXTestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using TextGetter = MOXResult (MOXIDesignQualityResult::*)(MOXUnicodeString&);
using TextSetter = MOXResult (MOXIDesignQualityResult::*)(const MOXUnicodeString&);

// One row ties a setter and its getter to the exact trace lines expected of them. The getter has
// two expectations because its line ends with the value read: "v 1" after a set, nothing after the
// final blank on a new result.
struct TextAttributeCase {
  const char* attribute;
  TextSetter set;
  TextGetter get;
  const char* setLine;  // the whole line written for the value "v 1"
  const char* getLine;
  const char* emptyGetLine;  // the line of a Get on a default-made result
};

// The order of the rows matters to the test that reads them in one loop and compares the whole
// trace. ProfileName is the exception among them: its lines never show the value, so getLine
// equals emptyGetLine even after "v 1" was set, and its set line has no final blank.
const TextAttributeCase kTextAttributes[] = {
    {"DesignQualityResultContent", &MOXIDesignQualityResult::SetDesignQualityResultContent,
     &MOXIDesignQualityResult::GetDesignQualityResultContent,
     "[D] MOXDesignQualityResult - SetDesignQualityResultContent v 1",
     "[D] MOXDesignQualityResult - GetDesignQualityResultContent v 1", "[D] MOXDesignQualityResult - GetDesignQualityResultContent "},
    {"PLMProfileWeakRef", &MOXIDesignQualityResult::SetPLMProfileWeakRef, &MOXIDesignQualityResult::GetPLMProfileWeakRef,
     "[D] MOXDesignQualityResult - SetPLMProfileWeakRef v 1", "[D] MOXDesignQualityResult - GetPLMProfileWeakRef v 1", "[D] MOXDesignQualityResult - GetPLMProfileWeakRef "},
    {"ProfileName", &MOXIDesignQualityResult::SetProfileName, &MOXIDesignQualityResult::GetProfileName,
     "[D] MOXDesignQualityResult - SetProfileName", "[D] MOXDesignQualityResult - GetProfileName ", "[D] MOXDesignQualityResult - GetProfileName "},
    {"OwnerName", &MOXIDesignQualityResult::SetOwnerName, &MOXIDesignQualityResult::GetOwnerName,
     "[D] MOXDesignQualityResult - SetOwnerName v 1", "[D] MOXDesignQualityResult - GetOwnerName v 1", "[D] MOXDesignQualityResult - GetOwnerName "},
    {"Name", &MOXIDesignQualityResult::SetName, &MOXIDesignQualityResult::GetName,
     "[D] MOXDesignQualityResult - SetName v 1", "[D] MOXDesignQualityResult - GetName v 1", "[D] MOXDesignQualityResult - GetName "},
    {"Revision", &MOXIDesignQualityResult::SetRevision, &MOXIDesignQualityResult::GetRevision,
     "[D] MOXDesignQualityResult - SetRevision v 1", "[D] MOXDesignQualityResult - GetRevision v 1", "[D] MOXDesignQualityResult - GetRevision "},
    {"Title", &MOXIDesignQualityResult::SetTitle, &MOXIDesignQualityResult::GetTitle,
     "[D] MOXDesignQualityResult - SetTitle v 1", "[D] MOXDesignQualityResult - GetTitle v 1", "[D] MOXDesignQualityResult - GetTitle "},
};

void PrintTo(const TextAttributeCase& iCase, std::ostream* oStream) { *oStream << iCase.attribute; }

class ResultObject : public MOXPluginTest {
 protected:
  void SetUp() override {
    MOXPluginTest::SetUp();
    mResult = MOXMakeResult();
    ASSERT_TRUE(mResult);
    // Drops whatever was traced up to here, so each test can compare the complete list of lines
    // with its own calls.
    mTrace.Clear();
  }
  MOXIDesignQualityResult_var mResult;
};

class ResultTextAttribute : public ResultObject, public ::testing::WithParamInterface<TextAttributeCase> {};

}  // namespace

TEST_F(ResultObject, StartsEmptyAndTracesEachGetWithItsFinalBlank) {
  Lines expected;
  for (const TextAttributeCase& c : kTextAttributes) {
    // The text is there to be overwritten: a getter that left its argument alone would fail the
    // IsEmpty check.
    MOXUnicodeString value("not yet read");
    // The member pointer needs a raw pointer on its left, hence get(). MOX_S_FALSE is the expected
    // return of these getters and setters even when a value was passed, so callers cannot compare
    // with MOX_S_OK.
    EXPECT_MOXRC((mResult.get()->*c.get)(value), MOX_S_FALSE) << c.attribute;
    EXPECT_TRUE(value.IsEmpty()) << c.attribute;
    // Collected in call order, so the comparison after the loop also catches a missing, extra or
    // misplaced line among the seven.
    expected.push_back(c.emptyGetLine);
  }
  EXPECT_EQ(mTrace.Lines(), expected);

  // The handle starts with an object in it, so finding it empty later proves that GetContext wrote
  // the null context. It is made before the trace is cleared to keep its creation out of the
  // expected lines.
  MOXBaseUnknown_var context = MOXMakeResult();
  mTrace.Clear();
  EXPECT_MOXRC(mResult->GetContext(context), MOX_S_FALSE);
  EXPECT_FALSE(context);
  EXPECT_EQ(mTrace.Lines(), Lines{"[D] MOXDesignQualityResult - GetContext "});
}

TEST_P(ResultTextAttribute, GivesBackWhatWasSetAndTracesBothCopies) {
  const TextAttributeCase& c = GetParam();
  EXPECT_MOXRC((mResult.get()->*c.set)(MOXUnicodeString("v 1")), MOX_S_FALSE);
  MOXUnicodeString value;
  EXPECT_MOXRC((mResult.get()->*c.get)(value), MOX_S_FALSE);
  EXPECT_EQ(std::string(value.ConvertToChar()), "v 1");
  // The parentheses keep the preprocessor from splitting the braced list at its comma into two
  // macro arguments.
  EXPECT_EQ(mTrace.Lines(), (Lines{c.setLine, c.getLine}));
}

// An empty string counts as a value: it must replace "first" and not be taken as nothing to set.
// The "stale" text shows that the getter then writes the empty value out.
TEST_P(ResultTextAttribute, KeepsOnlyTheLatestValue) {
  const TextAttributeCase& c = GetParam();
  (mResult.get()->*c.set)(MOXUnicodeString("first"));
  (mResult.get()->*c.set)(MOXUnicodeString(""));
  MOXUnicodeString value("stale");
  (mResult.get()->*c.get)(value);
  EXPECT_TRUE(value.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryTextAttribute, ResultTextAttribute, ::testing::ValuesIn(kTextAttributes),
                         [](const auto& iInfo) { return std::string(iInfo.param.attribute); });

// The date getter writes two lines where the text getters write one: the first before the date is
// read, without a value, and the second with it. The traced form has a two-digit year and blanks
// in the time, so 2024-03-05 07:08:09 becomes "24/03/05 07 08 09".
TEST_F(ResultObject, TracesTheCreationDateBeforeAndAfterReadingIt) {
  EXPECT_MOXRC(mResult->SetCreationDate(MOXTime(2024, 3, 5, 7, 8, 9, 0)), MOX_S_FALSE);
  MOXTime date;
  EXPECT_MOXRC(mResult->GetCreationDate(date), MOX_S_FALSE);
  // Equality is tested through the greater-than operator alone: neither date being later than the
  // other means they are the same.
  EXPECT_FALSE(date > MOXTime(2024, 3, 5, 7, 8, 9, 0));
  EXPECT_FALSE(MOXTime(2024, 3, 5, 7, 8, 9, 0) > date);
  EXPECT_EQ(mTrace.Lines(), (Lines{"[D] MOXDesignQualityResult - SetCreationDate 24/03/05 07 08 09",
                                   "[D] MOXDesignQualityResult - GetCreationDate ",
                                   "[D] MOXDesignQualityResult - GetCreationDate 24/03/05 07 08 09"}));
}

TEST_F(ResultObject, HoldsItsContextUntilReplacedByANullHandle) {
  // Taken after SetUp, so the count already includes mResult, and the later comparisons see just
  // the context objects.
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    MOXBaseUnknown_var context = MOXMakeServices();
    ASSERT_TRUE(context);
    EXPECT_MOXRC(mResult->SetContext(context), MOX_S_FALSE);
    // Gives up the test's own reference. From here the result alone keeps the context alive, so
    // reading it back proves that SetContext took a reference.
    context = nullptr;
    MOXBaseUnknown_var readBack;
    EXPECT_MOXRC(mResult->GetContext(readBack), MOX_S_FALSE);
    EXPECT_TRUE(readBack);
    EXPECT_GT(MOXBaseUnknown::LiveObjectCount(), before);
  }
  // The block has ended and released readBack, so this null handle removes the last reference to
  // the context. If it did not, the final count would stay above the starting one.
  mResult->SetContext(MOXBaseUnknown_var());
  // The out handle held an object: reading the null context must empty it.
  MOXBaseUnknown_var readBack = MOXMakeServices();
  mResult->GetContext(readBack);
  EXPECT_FALSE(readBack);
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}

TEST_F(ResultObject, TracesContextCopiesWithoutAValue) {
  // The context is itself a result, and any object will do. Its creation comes before the trace is
  // cleared, which leaves the two copies as the only lines.
  const MOXBaseUnknown_var context = MOXMakeResult();
  mTrace.Clear();
  mResult->SetContext(context);
  MOXBaseUnknown_var readBack;
  mResult->GetContext(readBack);
  EXPECT_TRUE(equal_to(readBack, context));
  EXPECT_EQ(mTrace.Lines(),
            (Lines{"[D] MOXDesignQualityResult - SetContext ", "[D] MOXDesignQualityResult - GetContext "}));
}

TEST_F(ResultObject, ReleasesItsContextWhenDestroyed) {
  const std::int64_t before = MOXBaseUnknown::LiveObjectCount();
  {
    MOXIDesignQualityResult_var result = MOXMakeResult();
    // The services object is held by a temporary handle that ends with this statement, so the
    // result becomes its sole owner. Leaving the block destroys the result, and the count returns
    // to its start only if the context goes with it.
    result->SetContext(MOXMakeServices());
  }
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), before);
}
