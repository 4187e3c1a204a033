#include "MOXDqReportJunit.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReport.h"
#include "MOXTextEscape.h"

namespace {

using Outcome = MOXDqReport::Outcome;

// A value is read during the call only: it may view a temporary of the caller's expression.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// The document as it is written: gathered in a buffer that goes out to the stream in pieces.
class Document {
 public:
  explicit Document(std::ostream& oOut) : mOut(oOut) { mBuffer.reserve(kPiece + kPiece / 4); }
  Document& operator<<(std::string_view iRaw) {
    mBuffer.append(iRaw);
    if (mBuffer.size() >= kPiece) Flush();
    return *this;
  }
  void Attributes(std::initializer_list<Attribute> iAttributes) {
    for (const Attribute& attribute : iAttributes) {
      mBuffer.append(" ").append(attribute.name).append("=\"");
      MOXTextEscape::Markup(mBuffer, attribute.value);
      mBuffer += '"';
    }
  }
  void Property(std::string_view iName, std::string_view iValue) {
    *this << "      <property";
    Attributes({{"name", iName}, {"value", iValue}});
    *this << "/>\n";
  }
  void Flush() {
    mOut.write(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
    mBuffer.clear();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& mOut;
  std::string mBuffer;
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

}  // namespace

void MOXDqReportJunit::Write(const MOXDqReport& iReport, const MOXDqReportOptions&, std::ostream& oOut) {
  const MOXDqReport::Heading& heading = iReport.heading;
  const MOXDqReport::Tally totals = iReport.Totals();
  Document out(oOut);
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
  int id = 0;
  iReport.Walk(
      [&](int iNode, const std::string& iPath) {
        const MOXDqReport::Node& node = nodes[iNode];
        if (node.firstCheck == node.endCheck) return;
        out << "  <testsuite";
        out.Attributes({{"name", iPath},
                        {"id", std::to_string(id++)},
                        {"tests", std::to_string(node.own.Checks())},
                        {"failures", std::to_string(node.own.failed)},
                        {"errors", "0"},
                        {"skipped", std::to_string(node.own.other)},
                        {"time", "0"},
                        {"timestamp", timestamp}});
        out << ">\n    <properties>\n";
        out.Property("physicalid", node.physicalId);
        out.Property("passed", std::to_string(node.own.passed));
        out.Property("failed", std::to_string(node.own.failed));
        out.Property("other", std::to_string(node.own.other));
        out.Property("passedWeight", std::to_string(node.own.passedWeight));
        out.Property("judgedWeight", std::to_string(node.own.JudgedWeight()));
        // The score of the node and everything under it, as in every other format.
        const auto score = node.total.Score();
        out.Property("score", score ? MOXDqReport::Percent(*score) : "");
        out << "    </properties>\n";
        // The node's path and each title escaped once, not for every check that names them.
        std::string head = "    <testcase classname=\"";
        MOXTextEscape::Markup(head, iPath);
        head += "\" name=\"";
        for (int c = node.firstCheck; c < node.endCheck; ++c) {
          const MOXDqReport::Check& check = iReport.Checks()[c];
          const std::string weight = check.hasWeight ? std::to_string(check.weight) : "none";
          out << head << titles.Of(check.title) << "\" time=\"0\"";
          if (check.outcome == Outcome::Passed) {
            out << "/>\n";
            continue;
          }
          out << ">\n";
          if (check.outcome == Outcome::Failed) {
            out << "      <failure";
            out.Attributes({{"message", "failed, weight " + weight}, {"type", "failed"}});
            out << "/>\n";
          } else {
            out << "      <skipped";
            out.Attributes({{"message", check.recorded ? "other outcome, weight " + weight : "not recorded"}});
            out << "/>\n";
          }
          out << "    </testcase>\n";
        }
        out << "  </testsuite>\n";
      },
      [](int) {});
  out << "</testsuites>\n";
  out.Flush();
}
