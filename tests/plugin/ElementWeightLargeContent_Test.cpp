// Weights read from contents large enough for the loader's large-text path: sizes on both sides of
// where its buffers change kind (kept per thread or mapped on huge pages; kept as they are or kept
// for the whole process as memory the kernel may take back), and calls in a row that reuse what an
// earlier, larger or failed load left in those buffers. Every call must answer as for a fresh process.
#include <cstddef>
#include <string>
#include "ElementWeightLargeContent.h"
#include "MOXTestSupport.h"

namespace {

class ElementWeightLargeContent : public MOXPluginResultTest<MOXPluginTest> {
 protected:
  // Sets the content, then gives the weight of iId (exact) or of every key holding it, -1 on failure.
  int Weight(const std::string& iContent, const char* iId, bool iExact) {
    mResult->SetDesignQualityResultContent(MOXUnicodeString(iContent));
    return WeightOfSet(iId, iExact);
  }
  int WeightOfSet(const char* iId, bool iExact) {
    int weight = -1;
    const MOXResult rc = mServices->GetElementWeightFromDesignQualityResult(mResult, iId, iExact, weight);
    if (MOXFailed(rc)) return weight == 0 ? -1 : -2;  // -2: a failure that left a weight
    return weight;
  }
};

struct SizeCase {
  const char* name;
  std::size_t bytes;  // of the stored text
  bool escaped;
};

void PrintTo(const SizeCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

// The parsed text's document is kept as it is up to 16 MiB and for the whole process above; the
// stripped copy of an escaped text (its stored size plus 64 bytes of padding) stays with the thread up
// to 16 MiB and is mapped on huge pages above.
const SizeCase kSizeCases[] = {
    {"PlainJustBelowTheLargeDocument", 16 * kMiB, false},
    {"PlainJustAboveTheLargeDocument", 16 * kMiB + 1, false},
    {"EscapedCopyJustBelowTheMapping", 16 * kMiB - 64, true},
    {"EscapedCopyJustAboveTheMapping", 16 * kMiB - 63, true},
    {"EscapedWellAboveBoth", 40 * kMiB, true},
};

class ElementWeightLargeSizes : public ElementWeightLargeContent, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ElementWeightLargeSizes, AnswerAsSmallContentsDo) {
  const SizeCase& c = GetParam();
  const std::string content = Content(c.bytes, c.escaped, "LAST", 7);
  ASSERT_EQ(content.size(), c.bytes);
  // Twice each: the second call finds the buffers the first one left.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    mResult->SetDesignQualityResultContent(MOXUnicodeString(content));
    EXPECT_EQ(WeightOfSet("LAST", true), 7);
    EXPECT_EQ(WeightOfSet("E19999", true), 1);
    EXPECT_EQ(WeightOfSet("E", false), kElements);
    EXPECT_EQ(WeightOfSet("nothing", true), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ElementWeightLargeSizes, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementWeightLargeContent, ReusedBuffersNeverShowAnEarlierContent) {
  // A larger content first: a smaller one later parses into the buffers it filled.
  EXPECT_EQ(Weight(Content(48 * kMiB, true, "FIRST", 5), "FIRST", true), 5);
  EXPECT_EQ(Weight(Content(24 * kMiB, true, "SECOND", 9), "FIRST", true), 0);
  EXPECT_EQ(WeightOfSet("SECOND", true), 9);
  EXPECT_EQ(Weight(Content(48 * kMiB, false, "FIRST", 5), "FIRST", true), 5);
  EXPECT_EQ(Weight(Content(20 * kMiB, false, "THIRD", 3), "FIRST", false), 0);
  EXPECT_EQ(WeightOfSet("THIRD", true), 3);
}

TEST_F(ElementWeightLargeContent, AMalformedLargeContentFailsAfterAGoodOne) {
  for (const bool escaped : {false, true}) {
    SCOPED_TRACE(escaped ? "escaped" : "plain");
    const std::string good = Content(32 * kMiB, escaped, "LAST", 4);
    EXPECT_EQ(Weight(good, "LAST", true), 4);
    // Cut short: the rest of the buffers still hold the whole good content.
    EXPECT_EQ(Weight(good.substr(0, good.size() - 1), "LAST", true), -1);
    // Broken in the middle of the elements: a member without its value.
    std::string broken = good;
    broken[broken.find(':', broken.find("E10000"))] = ',';
    EXPECT_EQ(Weight(broken, "LAST", true), -1);
    EXPECT_EQ(Weight(good, "LAST", true), 4);
  }
}

}  // namespace
