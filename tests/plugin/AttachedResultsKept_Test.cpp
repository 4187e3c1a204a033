// Results of one answer kept by the host after the call: each gives back its own content and weighs
// it, whatever became of the other results of that answer and of later calls, with the trace off
// (the library reads its own results' contents where they lie) and on (through the accessor).
#include <initializer_list>
#include <string>
#include <vector>

#include "AttachedResultsKept.h"

namespace {

template <class PluginTest>
class KeptResults : public AttachedResultsOn<PluginTest> {
 protected:
  using Base = AttachedResultsOn<PluginTest>;

  MOXListValMOXIDesignQualityResult_var ListAll(const char* iWeakRef = "") {
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_MOXRC(this->List(this->mReference, nullptr, iWeakRef, list), MOX_S_OK);
    return list;
  }

  // The weight of "E", or -1 when the call fails (the weight must then be 0).
  int Weight(const MOXIDesignQualityResult_var& iResult, bool iExact) {
    int weight = -1;
    const MOXResult rc = this->mServices->GetElementWeightFromDesignQualityResult(iResult, "E", iExact, weight);
    if (rc == MOX_E_FAIL && weight == 0) return -1;
    EXPECT_MOXRC(rc, MOX_S_FALSE);
    return weight;
  }

  // Everything the result gives back is what the answer held for it.
  void ExpectWhole(const MOXIDesignQualityResult_var& iResult, const Kept& iWant) {
    SCOPED_TRACE(iWant.name);
    ASSERT_TRUE(iResult);
    EXPECT_EQ(Base::Get(iResult, &MOXIDesignQualityResult::GetName), iWant.name);
    EXPECT_EQ(Base::Get(iResult, &MOXIDesignQualityResult::GetDesignQualityResultContent), iWant.content);
    EXPECT_EQ(Base::Get(iResult, &MOXIDesignQualityResult::GetTitle), "title of " + iWant.name);
    EXPECT_EQ(Weight(iResult, true), iWant.weight);
    EXPECT_EQ(Weight(iResult, false), iWant.weight);
  }

  // Another answer served and read, its results released: it must not touch the kept ones.
  void ReadAnotherAnswer() {
    this->Serve(AnswerOf(RecordsOf({{"other", WeighedContent(99, true, "o"), 99}})));
    EXPECT_EQ(ListAll().Size(), 1);
  }
};

using TraceStates = ::testing::Types<MOXPluginTest, MOXPluginTestUntraced>;
TYPED_TEST_SUITE(KeptResults, TraceStates);

TYPED_TEST(KeptResults, EachResultOutlivesItsSiblingsTheCallAndLaterCalls) {
  const std::vector<Kept> kept = KeptContents();
  for (std::size_t keep = 0; keep < kept.size(); ++keep) {
    this->Serve(AnswerOf(RecordsOf(kept)));
    MOXIDesignQualityResult_var result;
    {
      const MOXListValMOXIDesignQualityResult_var list = this->ListAll();
      ASSERT_EQ(list.Size(), static_cast<int>(kept.size()));
      result = list[static_cast<int>(keep) + 1];
    }
    this->ReadAnotherAnswer();
    this->ExpectWhole(result, kept[keep]);
  }
}

TYPED_TEST(KeptResults, TheRestStayWholeAsResultsAreReleasedOneByOne) {
  const std::vector<Kept> kept = KeptContents();
  this->Serve(AnswerOf(RecordsOf(kept)));
  std::vector<MOXIDesignQualityResult_var> results;
  for (const MOXIDesignQualityResult_var& result : this->ListAll()) results.push_back(result);
  ASSERT_EQ(results.size(), kept.size());
  // The middle one first, then from both ends.
  for (const std::size_t released : std::initializer_list<std::size_t>{2, 0, 5, 1, 4, 3}) {
    results[released] = MOXIDesignQualityResult_var();
    for (std::size_t i = 0; i < results.size(); ++i)
      if (results[i]) this->ExpectWhole(results[i], kept[i]);
  }
}

// One result chosen from many large ones, by its profile or as the latest, kept alone.
TYPED_TEST(KeptResults, OneResultChosenFromALargeAnswerStaysWhole) {
  std::vector<AttachedRecord> records =
      RecordsOf(std::vector<Kept>(40, Kept{"filler", WeighedContent(1, true, std::string(20000, 'f')), 1}), "other");
  const Kept wanted{"wanted", WeighedContent(17, true, "\xE2\x82\xAC"), 17};
  records.insert(records.begin() + 20, RecordsOf({wanted}, "rare").front());
  records[20].modified = "12/23/2026 1:05:09 PM";  // the latest
  this->Serve(AnswerOf(records));
  MOXIDesignQualityResult_var selected;
  {
    const MOXListValMOXIDesignQualityResult_var list = this->ListAll("rare");
    ASSERT_EQ(list.Size(), 1);
    selected = list[1];
  }
  MOXIDesignQualityResult_var latest;
  EXPECT_MOXRC(this->mServices->GetLatestAttachedDesignQualityResult(this->mReference, nullptr, MOXUnicodeString(""), latest),
               MOX_S_OK);
  this->ReadAnotherAnswer();
  this->ExpectWhole(selected, wanted);
  this->ExpectWhole(latest, wanted);
}

}  // namespace
