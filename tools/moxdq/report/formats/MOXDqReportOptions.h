#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReport.h"

// What every writer of a report is given besides the report itself; each reads what its format needs.
struct MOXDqReportOptions {
  enum class Tone { None, Green, Red, Yellow, Dim, Bold };
  // The mark beside an outcome wherever a person reads one (the terminal, a report page, the
  // dashboard), and the tone a terminal paints it in.
  struct Mark {
    const char* symbol;
    Tone tone;
  };
  static constexpr Mark kPassedMark{"✔", Tone::Green};
  static constexpr Mark kFailedMark{"✘", Tone::Red};
  static constexpr Mark kOtherMark{"•", Tone::Yellow};
  static constexpr Mark MarkOf(MOXDqReport::Outcome iOutcome) noexcept {
    return MOXDqReport::ByOutcome(iOutcome, kPassedMark, kFailedMark, kOtherMark);
  }
  // How texts reach a person: shown makes a text from the server or the session safe to show, paint
  // colours a text (or leaves it as it is). A large report calls them from a few threads at once, so
  // they keep no state of their own.
  struct Style {
    std::function<std::string(std::string_view)> shown = [](std::string_view iText) { return std::string(iText); };
    std::function<std::string(Tone, std::string_view)> paint = [](Tone, std::string_view iText) { return std::string(iText); };
  };
  // What every JSON output is passed through on its way out, in pieces that split no UTF-8 sequence;
  // empty: nothing.
  using Filter = std::function<std::string(std::string_view)>;
  // One result of the object, for the trend.
  struct Point {
    std::string name;
    std::string revision;
    std::string created;  // ISO 8601, may be empty
    std::optional<double> score;
  };

  Style text;
  Filter json;
  bool scores = true;          // false leaves the scores out: the plain report tree
  std::vector<Point> history;  // the object's results, oldest first, for a format that shows them
};
