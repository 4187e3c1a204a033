#include "MOXDqReportJunit.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReport.h"
#include "MOXDqReportCheckLayouts.h"
#include "MOXDqReportMarkup.h"
#include "MOXTextEscape.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// A value is read during the call only: it may view a temporary of the caller's expression.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// The document as it is written: gathered in a buffer that goes out to the stream in pieces.
class Document : public MOXDqReportMarkup<Document> {
 public:
  using MOXDqReportMarkup::MOXDqReportMarkup;

  void Attributes(std::initializer_list<Attribute> iAttributes) {
    for (const Attribute& attribute : iAttributes) {
      *this << " " << attribute.name << "=\"";
      Text(attribute.value) << '"';
    }
  }
  // An attribute whose value is a number: nothing in it to escape.
  void NumberAttribute(std::string_view iName, long long iValue) {
    *this << " " << iName << "=\"";
    Number(iValue) << '"';
  }
  void Property(std::string_view iName, std::string_view iValue) {
    *this << "      <property";
    Attributes({{"name", iName}, {"value", iValue}});
    *this << "/>\n";
  }
  void Property(std::string_view iName, long long iValue) {
    *this << "      <property";
    Attributes({{"name", iName}});
    *this << " value=\"";
    Number(iValue) << "\"/>\n";
  }
};

// Each title as an attribute value, escaped once before the parts of the document are laid (every
// title is some check's), then only read.
class EscapedTitles {
 public:
  explicit EscapedTitles(const std::vector<std::string>& iTitles) : mEscaped(iTitles.size()) {
    for (std::size_t title = 0; title < iTitles.size(); ++title) MOXTextEscape::Markup(mEscaped[title], iTitles[title]);
  }
  const std::string& Of(std::uint32_t iTitle) const { return mEscaped[iTitle]; }

 private:
  std::vector<std::string> mEscaped;
};

// The xs:dateTime JUnit readers expect: the ISO date without its zone letter.
std::string Timestamp(const std::string& iIso) {
  return !iIso.empty() && iIso.back() == 'Z' ? iIso.substr(0, iIso.size() - 1) : iIso;
}

// A check's test case from its name on: the escaped title, then the outcome.
std::string CaseAfterName(const MOXDqReport::Check& iCheck, std::string_view iEscapedTitle) {
  Document out(nullptr);
  out << iEscapedTitle << "\" time=\"0\"";
  if (iCheck.outcome == Outcome::Passed) {
    out << "/>\n";
    return out.Bytes();
  }
  const std::string weight = iCheck.hasWeight ? std::to_string(iCheck.weight) : "none";
  out << ">\n";
  if (iCheck.outcome == Outcome::Failed) {
    out << "      <failure";
    out.Attributes({{"message", "failed, weight " + weight}, {"type", "failed"}});
    out << "/>\n";
  } else {
    out << "      <skipped";
    out.Attributes({{"message", iCheck.recorded ? "other outcome, weight " + weight : "not recorded"}});
    out << "/>\n";
  }
  out << "    </testcase>\n";
  return out.Bytes();
}

}  // namespace

void MOXDqReportJunit::Write(const MOXDqReport& iReport, const MOXDqReportOptions&, std::ostream& oOut) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const MOXDqReport::Tally totals = iReport.Totals();
  Document out(&oOut);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  out.Attributes({{"name", "quality of " + heading.objectLabel + ": result " + heading.resultName + " revision " +
                               heading.revision},
                  {"tests", std::to_string(totals.Checks())},
                  {"failures", std::to_string(totals.failed)},
                  {"errors", "0"},
                  {"skipped", std::to_string(totals.other)},
                  {"time", "0"}});
  out << ">\n";
  const auto& nodes = iReport.Nodes();
  const std::string timestamp = Timestamp(heading.created);
  const EscapedTitles titles(iReport.Titles());
  // A suite for each node with checks, numbered in order: each part's first number counted beforehand.
  const std::vector<int> cuts = MOXDqReportParts::Cuts(iReport);
  std::vector<int> firstIds{0};
  for (std::size_t part = 0; part + 2 < cuts.size(); ++part) {
    int suites = firstIds.back();
    for (int node = cuts[part]; node < cuts[part + 1]; ++node) suites += nodes[node].firstCheck != nodes[node].endCheck ? 1 : 0;
    firstIds.push_back(suites);
  }
  out.InParts(cuts, [&](Document& ioPart, std::size_t iPart) {
    MOXDqReportCheckLayouts cases;
    std::string head;
    std::string kept;
    int id = firstIds[iPart];
    iReport.WalkPart(
        cuts[iPart], cuts[iPart + 1],
        [&](int iNode, const std::string& iPath) {
          const MOXDqReport::Node& node = nodes[iNode];
          if (node.firstCheck == node.endCheck) return;
          ioPart << "  <testsuite";
          ioPart.Attributes({{"name", iPath}});
          ioPart.NumberAttribute("id", id++);
          ioPart.NumberAttribute("tests", node.own.Checks());
          ioPart.NumberAttribute("failures", node.own.failed);
          ioPart.Attributes({{"errors", "0"}});
          ioPart.NumberAttribute("skipped", node.own.other);
          ioPart.Attributes({{"time", "0"}, {"timestamp", timestamp}});
          ioPart << ">\n    <properties>\n";
          ioPart.Property("physicalid", node.physicalId);
          ioPart.Property("passed", node.own.passed);
          ioPart.Property("failed", node.own.failed);
          ioPart.Property("other", node.own.other);
          ioPart.Property("passedWeight", node.own.passedWeight);
          ioPart.Property("judgedWeight", node.own.JudgedWeight());
          // The score of the node and everything under it, as in every other format.
          const auto score = node.total.Score();
          ioPart.Property("score", score ? MOXDqReport::Percent(*score) : "");
          ioPart << "    </properties>\n";
          // The node's path escaped once; a check's bytes after it (its title, its outcome) laid ioPart
          // once for each kind of check.
          head.assign("    <testcase classname=\"");
          MOXTextEscape::Markup(head, iPath);
          head += "\" name=\"";
          for (int c = node.firstCheck; c < node.endCheck; ++c) {
            const MOXDqReport::Check& check = iReport.Checks()[c];
            const MOXDqReportCheckLayouts::Key key = MOXDqReportCheckLayouts::KeyOf(check);
            std::string_view laid = cases.Find(key);
            if (laid.empty()) {
              laid = kept.assign(CaseAfterName(check, titles.Of(check.title)));
              cases.Keep(key, laid);
            }
            ioPart << head << laid;
          }
          ioPart << "  </testsuite>\n";
        },
        [](int) {});
  });
  out << "</testsuites>\n";
  out.Flush();
}
