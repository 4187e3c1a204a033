// End to end: results created and attached through the plugin on the reference authoring server,
// then listed and the latest one fetched, all over real HTTP on the loopback address.
#include "AttachedResultsFixture.h"
#include "MOXAuthoringServerFixture.h"

class AttachedResultsEndToEnd : public AttachedResultsTest {
 protected:
  void SetUp() override {
    AttachedResultsTest::SetUp();
    ASSERT_TRUE(mAuthoring.IsRunning());
    // Must follow the base SetUp, which points Url at its own canned-answer server; set earlier,
    // it would be overwritten and the requests would never reach the authoring server.
    HLMSysTSSetArg("Url", mAuthoring.Url().c_str());
  }

  // Makes one result whose creation date is known. The clock is pinned before the call so that the
  // server stamps the result with iTime. A function that returns a value cannot use ASSERT, so a
  // failure is only recorded here and callers check the returned handle.
  MOXIDesignQualityResult_var CreateAndAttach(const char* iTitle, const char* iWeakRef, const std::string& iContent,
                                              std::int64_t iTime) {
    mAuthoring.PinClock(iTime);
    MOXUnicodeString title(iTitle);
    MOXIDesignQualityResult_var result;
    EXPECT_MOXRC(mServices->CreateAndAttachDesignQualityResult(title, MOXUnicodeString(iWeakRef),
                                                                MOXUnicodeString(iContent), mReference, result),
                 MOX_S_OK);
    return result;
  }

  MOXAuthoringServerFixture mAuthoring;
};

TEST_F(AttachedResultsEndToEnd, ListsTheAttachedResultsAndFindsTheLatest) {
  // Created in this order, with these server times (UTC).
  const auto first = CreateAndAttach("First", "P1", "{\"EL-7\":{\"a\":1}}", 1767571200);    // 1/5/2026 12:00:00 AM
  // Created in the middle but latest by date, so a query that took the last entry of the list for
  // the latest result would be caught.
  const auto second = CreateAndAttach("Second", "P2", "{\n  \"b\": 2\n}", 1797944709);      // 12/22/2026 1:05:09 PM
  // Exactly 43200 seconds after the first, so the two dates differ only in AM and PM.
  const auto third = CreateAndAttach("Third", "P1", "{\"EL-7\":{}}", 1767614400);           // 1/5/2026 12:00:00 PM
  ASSERT_TRUE(first && second && third);

  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 3);
  // The handles are held by reference, so first, second and third must outlive this table.
  const struct {
    const MOXIDesignQualityResult_var& made;
    const char* title;
    const char* weakRef;
    const char* date;
  } expected[] = {
      {first, "First", "P1", "2026-01-05 00:00:00"},
      {second, "Second", "P2", "2026-12-22 13:05:09"},
      {third, "Third", "P1", "2026-01-05 12:00:00"},
  };
  for (int i = 1; i <= 3; ++i) {
    // The list counts from 1 and the table from 0: list[3] is checked against expected[2].
    const auto& want = expected[i - 1];
    // The test never chooses a name, so the listed one is compared with that of the handle
    // returned at creation.
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetName), Get(want.made, &MOXIDesignQualityResult::GetName));
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetRevision), "A");
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetTitle), want.title);
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetPLMProfileWeakRef), want.weakRef);
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetOwnerName), "tester");
    EXPECT_EQ(Date(list[i]), want.date);
  }
  // Contents come back as the server writes them: quotes escaped, a line feed as \u000a.
  EXPECT_EQ(Get(list[1], &MOXIDesignQualityResult::GetDesignQualityResultContent), "{\\\"EL-7\\\":{\\\"a\\\":1}}");
  EXPECT_EQ(Get(list[2], &MOXIDesignQualityResult::GetDesignQualityResultContent),
            "{\\u000a  \\\"b\\\": 2\\u000a}");

  MOXIDesignQualityResult_var latest;
  EXPECT_MOXRC(mServices->GetLatestAttachedDesignQualityResult(mReference, nullptr, MOXUnicodeString(""), latest),
               MOX_S_OK);
  ASSERT_TRUE(latest);
  EXPECT_EQ(Get(latest, &MOXIDesignQualityResult::GetTitle), "Second");

  MOXIDesignQualityResult_var latestOfP1;
  // Asks for an element within the reference as well as a profile. First and Third both have P1
  // and mention EL-7, and Third is twelve hours later; Second is later still but has profile P2.
  EXPECT_MOXRC(mServices->GetLatestAttachedDesignQualityResult(mElement, mReference, MOXUnicodeString("P1"), latestOfP1),
               MOX_S_OK);
  ASSERT_TRUE(latestOfP1);
  EXPECT_EQ(Get(latestOfP1, &MOXIDesignQualityResult::GetTitle), "Third");

  // Deleted on the server, a result is no longer listed.
  EXPECT_MOXRC(mServices->DeleteDesignQualityResult(second), MOX_S_OK);
  // A fresh list, so that its size counts this query's results alone: three made, one deleted, two
  // left.
  MOXListValMOXIDesignQualityResult_var after;
  EXPECT_MOXRC(List(mReference, nullptr, "", after), MOX_S_OK);
  EXPECT_EQ(after.Size(), 2);
}

TEST_F(AttachedResultsEndToEnd, SeesNoResultOfAnotherCollaborativeSpace) {
  ASSERT_TRUE(CreateAndAttach("Mine", "P1", "{}", 1767571200));
  // Only the space changes, from SpaceA to SpaceB; user, organisation and role stay as the fixture
  // set them. The query still succeeds, and the other space's result is left out without an error.
  MOXAdpPublicSecurityServices::SetSecurityParameters("jdoe", "OrgA", "SpaceB", "Leader");
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  EXPECT_EQ(list.Size(), 0);
}
