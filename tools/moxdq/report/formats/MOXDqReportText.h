#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class MOXDqReport;

// The report as an indented tree a person reads at a glance: each node with its instance and its
// score, each check with its mark, title, weight and outcome, then the totals.
class MOXDqReportText {
 public:
  enum class Tone { None, Green, Red, Yellow, Dim, Bold };
  // How texts reach the terminal: iShown makes a text from the server or the session safe to show,
  // iPaint colours a text (or leaves it as it is).
  struct Style {
    std::function<std::string(std::string_view)> shown;
    std::function<std::string(Tone, std::string_view)> paint;
  };

  // iScores false leaves the scores out: the plain report tree.
  static void Write(const MOXDqReport& iReport, const Style& iStyle, bool iScores, std::ostream& oOut);
};
