// Which results the query hands back: by profile weak reference, by element of the reference, and
// what becomes of the entries that the caller's list held before.
#include "AttachedResultsFixture.h"

namespace {
// Three results: profiles P1, P2, P1; the element EL-7 is mentioned in the contents of the last two.
std::vector<AttachedRecord> ThreeResults() {
  std::vector<AttachedRecord> records(3);
  const char* weakRefs[] = {"P1", "P2", "P1"};
  const char* contents[] = {"{\"EL-1\":{}}", "{\"REF/EL-7\":{}}", "{\"EL-7\":{}}"};
  for (std::size_t i = 0; i < 3; ++i) {
    records[i].name = "r" + std::to_string(i + 1);
    records[i].weakRef = weakRefs[i];
    records[i].content = contents[i];
  }
  return records;
}
}  // namespace

class AttachedResultsFilters : public AttachedResultsTest {
 protected:
  void SetUp() override {
    AttachedResultsTest::SetUp();
    Serve(AnswerOf(ThreeResults()));
  }
};

TEST_F(AttachedResultsFilters, SelectsByProfileAndElementAndKeepsEarlierEntriesInFront) {
  const struct {
    const char* what;
    bool byElement;  // query an element of the reference rather than the reference itself
    const char* weakRef;
    std::vector<std::string> names;  // after "earlier", the entry the list held before
  } cases[] = {
      {"no filter replaces the list", false, "", {"r1", "r2", "r3"}},
      {"profile P1", false, "P1", {"earlier", "r1", "r3"}},
      {"profile P2", false, "P2", {"earlier", "r2"}},
      {"profile compared exactly", false, "p1", {"earlier"}},
      {"profile that matches nothing", false, "P9", {"earlier"}},
      {"element", true, "", {"earlier", "r2", "r3"}},
      {"element and profile P1", true, "P1", {"earlier", "r3"}},
      {"element and profile P2", true, "P2", {"earlier", "r2"}},
  };
  for (const auto& c : cases) {
    MOXListValMOXIDesignQualityResult_var list;
    list.Append(Named("earlier"));
    EXPECT_MOXRC(List(c.byElement ? mElement : mReference, c.byElement ? mReference : nullptr, c.weakRef, list),
                 MOX_S_OK)
        << c.what;
    EXPECT_EQ(Names(list), c.names) << c.what;
    EXPECT_EQ(QueryTraces().back(), " - Number of results " + std::to_string(c.names.size())) << c.what;
    // The request is about the reference in every case.
    EXPECT_EQ(mHttp.Requests().back().BodyString("id"), "REF") << c.what;
  }
}

TEST_F(AttachedResultsFilters, TracesOneComparisonPerResultWhenFilteringByProfile) {
  MOXListValMOXIDesignQualityResult_var list;
  List(mReference, nullptr, "P1", list);
  std::vector<std::string> compares;
  for (const std::string& line : QueryTraces()) {
    if (line.rfind(" - COMPARE ", 0) == 0) compares.push_back(line);
  }
  EXPECT_EQ(compares, (std::vector<std::string>{" - COMPARE P1 and P1", " - COMPARE P1 and P2", " - COMPARE P1 and P1"}));

  mTrace.Clear();
  List(mElement, mReference, "", list);
  for (const std::string& line : QueryTraces()) EXPECT_EQ(line.find("COMPARE"), std::string::npos) << line;
}

TEST_F(AttachedResultsFilters, MakesNoContentTestWhenTheQueryIsAboutTheObjectItself) {
  const struct {
    const char* what;
    MOXBaseUnknown_var object;
    bool withReference;
    const char* id;
  } cases[] = {
      // Without a reference the element is what is asked about.
      {"element without reference", mElement, false, "EL-7"},
      // An object that is no instance gives no element id: the reference's results, unfiltered.
      {"reference with an object that is no instance", MOXBaseUnknown_var(MOXMakeResult().get()), true, "REF"},
  };
  for (const auto& c : cases) {
    MOXListValMOXIDesignQualityResult_var list;
    list.Append(Named("earlier"));
    EXPECT_MOXRC(List(c.object, c.withReference ? mReference : nullptr, "", list), MOX_S_OK) << c.what;
    EXPECT_EQ(Names(list), (std::vector<std::string>{"r1", "r2", "r3"})) << c.what;
    EXPECT_EQ(mHttp.Requests().back().BodyString("id"), c.id) << c.what;
  }
}

TEST_F(AttachedResultsFilters, GivesNothingForAnElementThatNoContentMentions) {
  MOXPLMObject* reference = mSession->FindObject("REF");
  MOXPLMObject* part = mSession->FindObject("PART");
  const MOXBaseUnknown_var other(MOXIInstance_var(mSession->AddInstance("EL-9", reference, part)));
  ASSERT_TRUE(other);
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(other, mReference, "", list), MOX_S_OK);
  EXPECT_EQ(list.Size(), 0);
}
