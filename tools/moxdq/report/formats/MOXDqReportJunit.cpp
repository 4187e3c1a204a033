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

// Each title as an attribute value, escaped the first time it is asked for.
class EscapedTitles {
 public:
  explicit EscapedTitles(const std::vector<std::string>& iTitles) : mTitles(iTitles), mEscaped(iTitles.size()), mDone(iTitles.size()) {}
  const std::string& Of(std::uint32_t iTitle) {
    if (!mDone[iTitle]) {
      MOXTextEscape::Markup(mEscaped[iTitle], mTitles[iTitle]);
      mDone[iTitle] = true;
    }
    return mEscaped[iTitle];
  }

 private:
  const std::vector<std::string>& mTitles;
  std::vector<std::string> mEscaped;
  std::vector<bool> mDone;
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
  EscapedTitles titles(iReport.Titles());
  MOXDqReportCheckLayouts cases;
  std::string head;
  std::string kept;
  int id = 0;
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        if (node.firstCheck == node.endCheck) return;
        out << "  <testsuite";
        out.Attributes({{"name", iPath}});
        out.NumberAttribute("id", id++);
        out.NumberAttribute("tests", node.own.Checks());
        out.NumberAttribute("failures", node.own.failed);
        out.Attributes({{"errors", "0"}});
        out.NumberAttribute("skipped", node.own.other);
        out.Attributes({{"time", "0"}, {"timestamp", timestamp}});
        out << ">\n    <properties>\n";
        out.Property("physicalid", node.physicalId);
        out.Property("passed", node.own.passed);
        out.Property("failed", node.own.failed);
        out.Property("other", node.own.other);
        out.Property("passedWeight", node.own.passedWeight);
        out.Property("judgedWeight", node.own.JudgedWeight());
        // The score of the node and everything under it, as in every other format.
        const auto score = node.total.Score();
        out.Property("score", score ? MOXDqReport::Percent(*score) : "");
        out << "    </properties>\n";
        // The node's path escaped once; a check's bytes after it (its title, its outcome) laid out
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
          out << head << laid;
        }
        out << "  </testsuite>\n";
      },
      [](int) {});
  out << "</testsuites>\n";
  out.Flush();
}
