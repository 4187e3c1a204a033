#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MOXCaseName.h"
#include "MOXDqReport.h"
#include "MOXDqReportOrigins.h"
#include "MOXDqReportWeights.h"

namespace {

// A rebuilt tree R with children A and B (B's child C), each node's outcomes given by their titles in
// the order the rebuild hung them, and the weights the report gives them for a content.
struct OriginCase {
  const char* what;
  const char* content;
  std::vector<std::vector<const char*>> titles;  // of R, A, B, C
  std::vector<std::vector<std::optional<int>>> weights;
};

const OriginCase kCases[] = {
    {"each element on its own node",
     R"({"R": {"S/T": {"k": {"Title": "t", "Weight": "1"}}}, "R/A": {"S/T": {"k": {"Title": "t", "Weight": "2"}}},
         "R/B/C": {"S/T": {"k": {"Title": "t", "Weight": "4"}}}})",
     {{"t"}, {"t"}, {}, {"t"}},
     {{1}, {2}, {}, {4}}},
    {"empty ids of a key are passed by",
     R"({"//R//B/C/": {"S/T": {"k": {"Title": "t", "Weight": "3"}}}, "R/B/": {"S/T": {"k": {"Title": "t", "Weight": "5"}}}})",
     {{}, {}, {"t"}, {"t"}},
     {{}, {}, {5}, {3}}},
    {"a title twice in an element, in content order",
     R"({"R/A": {"S/T": {"k": {"Title": "t", "Weight": "1"}, "m": {"Title": "t", "Weight": "2"}}}})",
     {{}, {"t", "t"}, {}, {}},
     {{}, {1, 2}, {}, {}}},
    {"a check key again in another entry: the first check, its own weight",
     R"({"R/A": {"S/T": {"k": {"Title": "t", "Weight": "1"}}, "S/U": {"k": {"Title": "u", "Weight": "6"}, "m": {"Title": "u", "Weight": "3"}}}})",
     {{}, {"t", "t", "u"}, {}, {}},
     {{}, {1, 6, 3}, {}, {}}},
    {"a check key again without a title or an object",
     R"({"R/A": {"S/T": {"k": {"Title": "t", "Weight": "1"}, "n": {"Title": "t", "Weight": "2"}}, "S/U": {"k": {"Weight": "5"}, "n": "text"}}})",
     {{}, {"t", "t", "t", "t"}, {}, {}},
     {{}, {1, 2, 5, std::nullopt}, {}, {}}},
    {"a check the profile does not name is passed by",
     R"({"R/A": {"S/T": {"a": {"Title": "t", "Weight": "1"}, "b": {"Title": "gone", "Weight": "2"}, "c": {"Title": "u", "Weight": "3"}}}})",
     {{}, {"t", "u"}, {}, {}},
     {{}, {1, 3}, {}, {}}},
    {"a path through an id the session lacks: on the node before, after its own",
     R"({"R/A": {"S/T": {"k": {"Title": "t", "Weight": "1"}}}, "R/B/X/C": {"S/T": {"k": {"Title": "t", "Weight": "7"}}},
         "R/A/X": {"S/T": {"k": {"Title": "u", "Weight": "8"}}}})",
     {{}, {"t", "u"}, {"t"}, {}},
     {{}, {1, 8}, {7}, {}}},
    {"a key that starts below the node the key before ended on",
     R"({"R/B": {"S/T": {"k": {"Title": "t", "Weight": "1"}}}, "C": {"S/T": {"k": {"Title": "t", "Weight": "2"}}}})",
     {{}, {}, {"t"}, {"t"}},
     {{}, {}, {1}, {2}}},
    {"an outcome no content check made is weighed by its element and title",
     R"({"R/A": {"S/T": {"k": {"Title": "t", "Weight": "1"}}}})",
     {{}, {"t", "t"}, {}, {}},
     {{}, {1, 1}, {}, {}}},
};

class ReportOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ReportOrigin, GivesEachOutcomeTheWeightOfTheCheckThatMadeIt) {
  const OriginCase& c = GetParam();
  MOXDqReportWeights weights{std::string_view(c.content)};
  MOXDqReport report;
  const auto node = [&](const char* iId, std::size_t iNode) {
    report.OpenNode(iId, iId, "part");
    for (const char* title : c.titles[iNode]) report.AddCheck(title, std::nullopt, MOXDqReport::Outcome::Passed, true);
  };
  node("R", 0);
  node("A", 1);
  report.CloseNode();
  node("B", 2);
  node("C", 3);
  report.CloseNode();
  report.CloseNode();
  report.CloseNode();

  MOXDqReportOrigins::Weigh(weights, report);
  std::vector<std::vector<std::optional<int>>> shown;
  long long total = 0;
  for (const MOXDqReport::Node& n : report.Nodes()) {
    std::vector<std::optional<int>>& own = shown.emplace_back();
    for (int check = n.firstCheck; check < n.endCheck; ++check) {
      const MOXDqReport::Check& weighed = report.Checks()[check];
      own.push_back(weighed.hasWeight ? std::optional<int>(weighed.weight) : std::nullopt);
      total += weighed.weight;
    }
  }
  EXPECT_EQ(shown, c.weights);
  // The tallies follow the weights given.
  EXPECT_EQ(report.Totals().passedWeight, total);
}

INSTANTIATE_TEST_SUITE_P(Contents, ReportOrigin, ::testing::ValuesIn(kCases), MOXCaseNameByWhat);

// An element of more check keys than are compared one by one: a key met again is still known.
TEST(ReportOrigins, KnowsAKeyMetAgainInAnElementOfManyChecks) {
  constexpr int kChecks = 40;
  std::string checks;
  for (int i = 0; i < kChecks; ++i)
    checks += (i ? ", \"k" : "\"k") + std::to_string(i) + R"(": {"Title": "t)" + std::to_string(i) + R"(", "Weight": ")" +
              std::to_string(i) + "\"}";
  MOXDqReportWeights weights(R"({"R": {"S/T": {)" + checks + R"(}, "S/U": {"k35": {"Title": "u", "Weight": "99"}}}})");
  MOXDqReport report;
  report.OpenNode("R", "R", "part");
  for (int i = 0; i <= kChecks; ++i)
    report.AddCheck("t" + std::to_string(i < kChecks ? i : 35), std::nullopt, MOXDqReport::Outcome::Passed, true);
  report.CloseNode();
  MOXDqReportOrigins::Weigh(weights, report);
  ASSERT_EQ(report.Checks().size(), static_cast<std::size_t>(kChecks + 1));
  for (int i = 0; i < kChecks; ++i) EXPECT_EQ(report.Checks()[i].weight, i) << i;
  EXPECT_EQ(report.Checks()[kChecks].weight, 99);
}

}  // namespace
