/*
 * Writes the report as JUnit XML straight to the stream while walking the tree. The suites come
 * out flat, one after another, with the node's path as the name in place of nesting. Attributes
 * escapes the values it writes, and the tags around them are literals.
 */
#include "MOXDqReportJunit.h"

#include <ostream>
#include <string>
#include <string_view>

#include "MOXDqReport.h"
#include "MOXDqReportEscape.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// A value is read during the call only: it may view a temporary of the caller's expression.
struct Attribute {
  // Written as it stands, unlike the value, so it has to be a valid XML name.
  std::string_view name;
  std::string_view value;
};

// Puts a space before each attribute and leaves the tag open, so the caller writes the element
// name before the call and the closing bracket after it.
void Attributes(std::ostream& oOut, std::initializer_list<Attribute> iAttributes) {
  for (const Attribute& attribute : iAttributes) {
    oOut << ' ' << attribute.name << "=\"";
    MOXDqReportEscape::Markup(oOut, attribute.value);
    oOut << '"';
  }
}

void Property(std::ostream& oOut, std::string_view iName, std::string_view iValue) {
  oOut << "      <property";
  Attributes(oOut, {{"name", iName}, {"value", iValue}});
  oOut << "/>\n";
}

// The xs:dateTime JUnit readers expect: the ISO date without its zone letter.
std::string Timestamp(const std::string& iIso) {
  // A text ending in 10:15:00Z then ends in 10:15:00; one without the Z, or an empty one, is
  // returned unchanged.
  return !iIso.empty() && iIso.back() == 'Z' ? iIso.substr(0, iIso.size() - 1) : iIso;
}

}  // namespace

void MOXDqReportJunit::Write(const MOXDqReport& iReport, std::ostream& oOut) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const MOXDqReport::Tally totals = iReport.Totals();
  oOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  // These counts cover the whole tree, while each suite below gives its node's own.
  Attributes(oOut, {{"name", "quality of " + heading.objectLabel + ": result " + heading.resultName + " revision " +
                                 heading.revision},
                    {"tests", std::to_string(totals.Checks())},
                    {"failures", std::to_string(totals.failed)},
                    {"errors", "0"},
                    {"skipped", std::to_string(totals.other)},
                    {"time", "0"}});
  oOut << ">\n";
  const auto& nodes = iReport.Nodes();
  // Advances for written suites only, so the ids run 0, 1, 2 without gaps even where nodes are
  // passed over.
  int id = 0;
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        // Leaves out this node's suite but not its children, which Walk visits on its own. As the
        // suite is closed before the function returns, the second callback has nothing to do.
        if (node.firstCheck == node.endCheck) return;
        oOut << "  <testsuite";
        // Uses own, not total: a parent's total takes in the checks below it, which would then be
        // counted again in their own suites.
        Attributes(oOut, {{"name", iPath},
                          {"id", std::to_string(id++)},
                          {"tests", std::to_string(node.own.Checks())},
                          {"failures", std::to_string(node.own.failed)},
                          {"errors", "0"},
                          {"skipped", std::to_string(node.own.other)},
                          {"time", "0"},
                          {"timestamp", Timestamp(heading.created)}});
        oOut << ">\n    <properties>\n";
        Property(oOut, "physicalid", node.physicalId);
        Property(oOut, "passed", std::to_string(node.own.passed));
        Property(oOut, "failed", std::to_string(node.own.failed));
        Property(oOut, "other", std::to_string(node.own.other));
        Property(oOut, "passedWeight", std::to_string(node.own.passedWeight));
        Property(oOut, "judgedWeight", std::to_string(node.own.JudgedWeight()));
        // The score of the node and everything under it, as in every other format.
        const auto score = node.total.Score();
        // The value is empty when there is no score, so the property is there for every suite.
        Property(oOut, "score", score ? MOXDqReportEscape::Percent(*score) : "");
        oOut << "    </properties>\n";
        for (int c = node.firstCheck; c < node.endCheck; ++c) {
          const MOXDqReport::Check& check = iReport.Checks()[c];
          const std::string weight = check.hasWeight ? std::to_string(check.weight) : "none";
          oOut << "    <testcase";
          Attributes(oOut, {{"classname", iPath}, {"name", iReport.TitleOf(check)}, {"time", "0"}});
          // A passed check needs no child element, so its testcase closes itself.
          if (check.outcome == Outcome::Passed) {
            oOut << "/>\n";
            continue;
          }
          oOut << ">\n";
          if (check.outcome == Outcome::Failed) {
            oOut << "      <failure";
            Attributes(oOut, {{"message", "failed, weight " + weight}, {"type", "failed"}});
            oOut << "/>\n";
          } else {
            oOut << "      <skipped";
            // The outcome alone decides between passed, failed and skipped; recorded just picks
            // the message, and a check that was not recorded is reported without its weight.
            Attributes(oOut, {{"message", check.recorded ? "other outcome, weight " + weight : "not recorded"}});
            oOut << "/>\n";
          }
          oOut << "    </testcase>\n";
        }
        oOut << "  </testsuite>\n";
      },
      [](int) {});
  oOut << "</testsuites>\n";
}
