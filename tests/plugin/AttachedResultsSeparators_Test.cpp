// Where the answer is cut: at every backslash followed by n, wherever it falls in the text, and at no
// other backslash, even one right before a separator.
#include "AttachedResultsFixture.h"

using AttachedResultSeparators = AttachedResultsTest;

namespace {

// iLength characters of escaped quotes and letters: a backslash every few bytes, never one before n,
// and one at the very end when iLength % 4 == 1.
std::string Escaped(std::size_t iLength) {
  static const std::string kCycle = "\\\"xn";
  std::string text;
  for (std::size_t i = 0; i < iLength; ++i) text += kCycle[i % kCycle.size()];
  return text;
}

}  // namespace

TEST_F(AttachedResultSeparators, CutsAtEverySeparatorWhateverItsOffsetAndKeepsOtherBackslashes) {
  // Values of every length up to three blocks of thirty-two bytes (the widest the search tests at
  // once) put the separators at every offset.
  std::vector<AttachedRecord> records(96);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].name = "n" + std::to_string(i + 1);
    records[i].content = Escaped(i);
    records[i].title = Escaped(i + 5) + "\xC3\xA9";
  }
  Serve(AnswerOf(records));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), static_cast<int>(records.size()));
  for (int i = 1; i <= list.Size(); ++i) {
    SCOPED_TRACE(i);
    const AttachedRecord& record = records[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetName), record.name);
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetDesignQualityResultContent), record.content);
    EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetTitle), record.title);
  }
}

TEST_F(AttachedResultSeparators, TakesABackslashAtTheEndOfTheAnswerAsPartOfTheLastLine) {
  std::vector<std::string> lines = LinesOf({AttachedRecord{}});
  lines.back() = ValueLine(8, "t\\\\");  // the last character dropped is the second backslash
  Serve(AnswerOfLines(lines));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(Get(list[1], &MOXIDesignQualityResult::GetTitle), "t\\");
}

TEST_F(AttachedResultSeparators, ReplacesTheRestOfACharacterThatThePrefixCutsInTwo) {
  std::vector<std::string> lines = LinesOf({AttachedRecord{}});
  const std::size_t prefix = ValueLine(2, "").size();
  lines[1] = std::string(prefix - 1, ' ') + "\xC3\xA9" "B";  // the prefix ends inside the character
  Serve(AnswerOfLines(lines));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(Get(list[1], &MOXIDesignQualityResult::GetRevision), "\xEF\xBF\xBD" "B");
}
