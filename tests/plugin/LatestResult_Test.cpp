// The latest attached result: the newest creation date of the query's results wins.
#include "AttachedResultsFixture.h"

namespace {
// Gives each date a record of its own, named r1, r2 and so on in list order, so a case can name
// its winner by position. The two lists may differ in length: a record past the end of iWeakRefs
// keeps its default weakRef, and surplus references are ignored, so one date with three references
// yields just r1.
std::vector<AttachedRecord> Dated(const std::vector<std::string>& iDates, const std::vector<std::string>& iWeakRefs = {}) {
  std::vector<AttachedRecord> records(iDates.size());
  for (std::size_t i = 0; i < iDates.size(); ++i) {
    records[i].name = "r" + std::to_string(i + 1);
    records[i].modified = iDates[i];
    if (i < iWeakRefs.size()) records[i].weakRef = iWeakRefs[i];
  }
  return records;
}
}  // namespace

class LatestResult : public AttachedResultsTest {
 protected:
  // ioResult is passed through as it stands, because what the handle holds on entry is part of
  // what the tests below check.
  MOXResult Latest(const char* iWeakRef, MOXIDesignQualityResult_var& ioResult) {
    MOXUnicodeString weakRef(iWeakRef);
    return mServices->GetLatestAttachedDesignQualityResult(mReference, nullptr, weakRef, ioResult);
  }
};

TEST_F(LatestResult, ChoosesTheNewestCreationDateAndTheFirstOfEqualOnes) {
  const struct {
    const char* what;
    std::vector<std::string> dates;
    const char* weakRef;
    const char* chosen;  // empty: the handle stays null
  } cases[] = {
      {"earliest, latest, middle", {"1/5/2026 9:00:00 AM", "1/5/2026 3:00:00 PM", "1/5/2026 1:00:00 PM"}, "", "r2"},
      {"latest last", {"1/5/2026 9:00:00 AM", "1/5/2026 1:00:00 PM", "1/6/2026 12:00:00 AM"}, "", "r3"},
      {"latest first", {"12/31/2026 11:59:59 PM", "1/5/2026 1:00:00 PM", "1/6/2026 12:00:00 AM"}, "", "r1"},
      {"equal dates", {"1/5/2026 1:00:00 PM", "1/5/2026 1:00:00 PM"}, "", "r1"},
      // Midnight is earlier than any other hour of the day.
      {"12 AM against 11 AM", {"1/5/2026 11:00:00 AM", "1/5/2026 12:00:00 AM"}, "", "r1"},
      {"12 PM against 11 AM", {"1/5/2026 11:00:00 AM", "1/5/2026 12:00:00 PM"}, "", "r2"},
      {"one result with an unreadable date", {"garbage"}, "", "r1"},
      {"unreadable date after a real one", {"1/5/2026 1:00:00 PM", "garbage"}, "", "r1"},
      {"profile narrows the choice", {"1/5/2026 1:00:00 PM", "1/7/2026 1:00:00 PM", "1/6/2026 1:00:00 PM"}, "P1", "r3"},
      {"profile that matches nothing", {"1/5/2026 1:00:00 PM"}, "P9", ""},
  };
  for (const auto& c : cases) {
    // Every case is served the same references, P1, P2, P1. An empty profile does not filter: r2
    // wins the first case although it carries P2. With "P1", r2 is the newest (1/7) but drops out,
    // and r3 (1/6) beats r1 (1/5).
    Serve(AnswerOf(Dated(c.dates, {"P1", "P2", "P1"})));
    MOXIDesignQualityResult_var result;
    // A profile that matches nothing still answers MOX_S_OK, so the handle alone shows whether a
    // result was chosen.
    EXPECT_MOXRC(Latest(c.weakRef, result), MOX_S_OK) << c.what;
    if (*c.chosen == '\0') {
      EXPECT_FALSE(result) << c.what;
    } else {
      ASSERT_TRUE(result) << c.what;
      EXPECT_EQ(Get(result, &MOXIDesignQualityResult::GetName), c.chosen) << c.what;
    }
  }
}

TEST_F(LatestResult, LeavesTheHandleAloneWhenNothingIsFound) {
  const struct {
    const char* what;
    std::string answer;
    int status;
    MOXResult expected;
  } cases[] = {
      {"empty answer", "", 200, MOX_S_FALSE},
      {"refused", "", 500, MOX_E_HTTP_STATUS},
      {"answer with no result", "\"PLMCoreReference REF\"", 200, MOX_S_OK},
  };
  for (const auto& c : cases) {
    Serve(c.answer, c.status);
    MOXIDesignQualityResult_var result;
    EXPECT_MOXRC(Latest("", result), c.expected) << c.what;
    EXPECT_FALSE(result) << c.what;
    // A null handle cannot tell "left alone" from "reset", so the call is repeated with a handle
    // that already names a result.
    MOXIDesignQualityResult_var kept = Named("kept");
    EXPECT_MOXRC(Latest("", kept), c.expected) << c.what;
    EXPECT_EQ(Get(kept, &MOXIDesignQualityResult::GetName), "kept") << c.what;
  }
}

// With a null handle a lone unreadable date still yields r1, as the first test shows. With a
// handle set on entry it does not: "garbage" fails to beat the starting date and "kept" stays. In
// the last case r1 replaces "kept", the unreadable r2 is passed over and r3 replaces r1.
TEST_F(LatestResult, ReplacesAHandleGivenOnEntryOnlyWithADateThatBeatsTheDefault) {
  const struct {
    const char* what;
    std::vector<std::string> dates;
    const char* chosen;
  } cases[] = {
      {"a real date", {"1/5/2026 1:00:00 PM"}, "r1"},
      {"no readable date", {"garbage"}, "kept"},
      {"the latest of several", {"1/5/2026 1:00:00 PM", "garbage", "1/9/2026 1:00:00 PM"}, "r3"},
  };
  for (const auto& c : cases) {
    Serve(AnswerOf(Dated(c.dates)));
    MOXIDesignQualityResult_var result = Named("kept");
    EXPECT_MOXRC(Latest("", result), MOX_S_OK) << c.what;
    EXPECT_EQ(Get(result, &MOXIDesignQualityResult::GetName), c.chosen) << c.what;
  }
}
