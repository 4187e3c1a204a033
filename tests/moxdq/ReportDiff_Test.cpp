/*
 * Compares pairs of small reports and checks which changes the diff tells, in what order and with
 * what counts. Report builds most of the inputs and Told flattens a diff into lines. Nodes are
 * matched by their path of ids, while the printed paths are made of labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportDiff.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// One check to add to a report; Report gives every check the same weight and marks it recorded, so
// title and outcome are all that vary.
struct Check {
  const char* title;
  Outcome outcome;
};

using Change = MOXDqReportDiff::Change;

// A report of a root (id R) with its checks and children, each child with its id and checks.
struct Child {
  const char* id;
  std::vector<Check> checks;
};

// Checks go to the node opened last and not yet closed, so the root's own are added before any
// child opens. Each OpenNode needs its CloseNode, or the next child would land inside the previous
// one.
MOXDqReport Report(const std::vector<Check>& iRootChecks, const std::vector<Child>& iChildren) {
  MOXDqReport report;
  report.OpenNode("Gearbox", "R", "Product");
  for (const Check& check : iRootChecks) report.AddCheck(check.title, 1, check.outcome, true);
  for (const Child& child : iChildren) {
    report.OpenNode(std::string("part ") + child.id, child.id, "Product");
    for (const Check& check : child.checks) report.AddCheck(check.title, 1, check.outcome, true);
    report.CloseNode();
  }
  report.CloseNode();
  return report;
}

// "path: change title" for each told check, in the diff's order.
std::vector<std::string> Told(const MOXDqReportDiff& iDiff) {
  std::vector<std::string> told;
  for (const MOXDqReportDiff::NodeChange& node : iDiff.Nodes())
    for (const MOXDqReportDiff::CheckChange& check : node.checks)
      told.push_back(node.path + ": " + MOXDqReportDiff::ChangeName(check.change) + " " + check.title);
  return told;
}

// D passes in both reports and is not told. N exists only in the newer report, so F is new; G
// exists only in the older one, so E is gone although it had passed.
TEST(ReportDiff, TellsEachKindOfChangeInTheNewerReportsOrderThenWhatIsGone) {
  const MOXDqReport before = Report({{"A", Outcome::Failed}, {"B", Outcome::Passed}},
                                    {{"H", {{"C", Outcome::Failed}, {"D", Outcome::Passed}}}, {"G", {{"E", Outcome::Passed}}}});
  const MOXDqReport after = Report({{"A", Outcome::Passed}, {"B", Outcome::Failed}},
                                   {{"H", {{"C", Outcome::Failed}, {"D", Outcome::Passed}}}, {"N", {{"F", Outcome::Failed}}}});
  const MOXDqReportDiff diff = MOXDqReportDiff::Compare(before, after);
  EXPECT_EQ(Told(diff), (std::vector<std::string>{"Gearbox: fixed A", "Gearbox: newly failed B",
                                                  "Gearbox/part H: still failing C", "Gearbox/part N: new F",
                                                  "Gearbox/part G: gone E"}));
  EXPECT_EQ(diff.Count(Change::Fixed), 1);
  EXPECT_EQ(diff.Count(Change::NewlyFailed), 1);
  EXPECT_EQ(diff.Count(Change::StillFailing), 1);
  EXPECT_EQ(diff.Count(Change::New), 1);
  EXPECT_EQ(diff.Count(Change::Gone), 1);
  EXPECT_EQ(diff.NewFailures(), 2);  // B, and F that came failed
  // Nodes found only in the older report follow all those of the newer one, which puts G last.
  const auto& gone = diff.Nodes().back();
  EXPECT_TRUE(gone.inOld);
  EXPECT_FALSE(gone.inNew);
}

// The pairs are passed then failed, failed then failed, and a third X with no partner. They give
// newly failed, still failing and gone, in that order.
TEST(ReportDiff, MatchesTheNthCheckOfATitleWithTheNth) {
  const MOXDqReport before = Report({{"X", Outcome::Passed}, {"X", Outcome::Failed}, {"X", Outcome::Passed}}, {});
  const MOXDqReport after = Report({{"X", Outcome::Failed}, {"X", Outcome::Failed}}, {});
  const MOXDqReportDiff diff = MOXDqReportDiff::Compare(before, after);
  EXPECT_EQ(Told(diff), (std::vector<std::string>{"Gearbox: newly failed X", "Gearbox: still failing X", "Gearbox: gone X"}));
}

TEST(ReportDiff, KnowsANodeByThePathOfIdsNotByItsIdAlone) {
  // The same id under another parent is another node.
  MOXDqReport before;
  // Three opens without a close nest the nodes, so the bolt's path of ids is R, H, B. In the newer
  // report it is R, B.
  before.OpenNode("Gearbox", "R", "Product");
  before.OpenNode("Housing", "H", "Product");
  before.OpenNode("Bolt", "B", "Product");
  before.AddCheck("torque", 1, Outcome::Failed, true);
  before.CloseNode();
  before.CloseNode();
  before.CloseNode();
  const MOXDqReport after = Report({}, {{"B", {{"torque", Outcome::Failed}}}});
  const MOXDqReportDiff diff = MOXDqReportDiff::Compare(before, after);
  EXPECT_EQ(diff.Count(Change::StillFailing), 0);
  EXPECT_EQ(diff.Count(Change::New), 1);
  EXPECT_EQ(diff.Count(Change::Gone), 1);
  // The moved check failed before as well, but under its new path it counts as a new failure.
  EXPECT_EQ(diff.NewFailures(), 1);
}

// B with outcome Other and C that passed are the same on both sides and stay untold; a failure is
// told even when nothing changed, yet it is not counted as new.
TEST(ReportDiff, TellsOnlyWhatStillFailsOfTwoEqualReports) {
  const MOXDqReport report = Report({{"A", Outcome::Failed}, {"B", Outcome::Other}}, {{"H", {{"C", Outcome::Passed}}}});
  const MOXDqReportDiff diff = MOXDqReportDiff::Compare(report, report);
  EXPECT_EQ(Told(diff), std::vector<std::string>{"Gearbox: still failing A"});
  EXPECT_EQ(diff.NewFailures(), 0);
  EXPECT_EQ(diff.ScoreBefore(), diff.ScoreAfter());
}

}  // namespace
