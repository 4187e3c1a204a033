// A result's content is held in one of two ways: a copy of its own (set by a host, or copied out of an
// answer whose contents are less than half of it) or a piece of an answer that the results of a list
// share. Every read (the content getter, both weights, the tree rebuild) must give the same for each,
// with tracing on or off, and a traced read must show the host the getter's line either way.
#include <memory>
#include <string>
#include <vector>

#include "AttachedResultsFixture.h"
#include "AttachedResultsKept.h"
#include "MOXCaseName.h"
#include "MOXIKweHierarchyObject.h"

namespace {

enum class Holding { SetByTheHost, PieceOfASharedAnswer, CopiedOutOfAnAnswer };

struct RepresentationCase {
  const char* what;
  Holding holding;
  bool traced;
};
MOX_PRINTS_CASE_AS(RepresentationCase, iCase.what)

constexpr const char* kGetterLine = "[D] MOXDesignQualityResult - GetDesignQualityResultContent ";

class ContentRepresentations : public AttachedResultsOn<MOXPluginTestUntraced>,
                               public ::testing::WithParamInterface<RepresentationCase> {
 protected:
  void SetUp() override {
    AttachedResultsOn<MOXPluginTestUntraced>::SetUp();
    if (GetParam().traced) mTrace = std::make_unique<MOXPluginTrace>();
  }

  // A result holding iContent the case's way.
  MOXIDesignQualityResult_var Held(const std::string& iContent) {
    if (GetParam().holding == Holding::SetByTheHost) {
      MOXIDesignQualityResult_var result = MOXMakeResult();
      if (!!result) result->SetDesignQualityResultContent(MOXUnicodeString(iContent));
      return result;
    }
    AttachedRecord record;
    record.content = iContent;
    // An answer mostly of its content is shared; beside a title twice its size it is copied out.
    if (GetParam().holding == Holding::CopiedOutOfAnAnswer) record.title = std::string(2 * iContent.size() + 1000, 't');
    Serve(AnswerOf({record}));
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
    return list.Size() == 1 ? list[1] : MOXIDesignQualityResult_var();
  }

  // The getter's lines a read has shown the host.
  std::size_t GetterLines() const {
    std::size_t count = 0;
    if (mTrace)
      for (const std::string& line : mTrace->Lines()) count += line.rfind(kGetterLine, 0) == 0;
    return count;
  }

  std::unique_ptr<MOXPluginTrace> mTrace;
};

INSTANTIATE_TEST_SUITE_P(
    Ways, ContentRepresentations,
    ::testing::Values(RepresentationCase{"set by the host", Holding::SetByTheHost, false},
                      RepresentationCase{"set by the host traced", Holding::SetByTheHost, true},
                      RepresentationCase{"a piece of a shared answer", Holding::PieceOfASharedAnswer, false},
                      RepresentationCase{"a piece of a shared answer traced", Holding::PieceOfASharedAnswer, true},
                      RepresentationCase{"copied out of an answer", Holding::CopiedOutOfAnAnswer, false},
                      RepresentationCase{"copied out of an answer traced", Holding::CopiedOutOfAnAnswer, true}),
    MOXCaseNameByWhat);

TEST_P(ContentRepresentations, ReadAlikeThroughEveryRead) {
  for (const Kept& kept : KeptContents()) {
    SCOPED_TRACE(kept.name);
    const MOXIDesignQualityResult_var result = Held(kept.content);
    ASSERT_TRUE(!!result);

    MOXUnicodeString content("left over");
    EXPECT_MOXRC(result->GetDesignQualityResultContent(content), MOX_S_FALSE);
    EXPECT_EQ(content.UTF8(), kept.content);

    for (const bool exact : {true, false}) {
      if (mTrace) mTrace->Clear();
      int weight = -1;
      const MOXResult read = mServices->GetElementWeightFromDesignQualityResult(result, "E", exact, weight);
      EXPECT_MOXRC(read, kept.weight < 0 ? MOX_E_FAIL : MOX_S_FALSE);
      EXPECT_EQ(weight, kept.weight < 0 ? 0 : kept.weight);
      EXPECT_EQ(GetterLines(), mTrace ? 1u : 0u);
    }

    if (mTrace) mTrace->Clear();
    MOXIKweHierarchyObject_var root;
    EXPECT_MOXRC(mServices->BuildHierarchyFromDesignQualityResult(result, MOXIQualityProfile_var(), root),
                 kept.weight < 0 ? MOX_E_FAIL : MOX_S_FALSE);
    EXPECT_EQ(GetterLines(), mTrace ? 1u : 0u);
  }
}

// A content set again replaces either way of holding the one before.
TEST_P(ContentRepresentations, FollowTheContentSetLast) {
  const MOXIDesignQualityResult_var result = Held(WeighedContent(3, true, "x"));
  ASSERT_TRUE(!!result);
  for (const int weight : {8, 9}) {
    ASSERT_MOXRC(result->SetDesignQualityResultContent(MOXUnicodeString(WeighedContent(weight, weight == 9, "y"))),
                 MOX_S_FALSE);
    int read = -1;
    EXPECT_MOXRC(mServices->GetElementWeightFromDesignQualityResult(result, "E", true, read), MOX_S_FALSE);
    EXPECT_EQ(read, weight);
  }
}

}  // namespace
