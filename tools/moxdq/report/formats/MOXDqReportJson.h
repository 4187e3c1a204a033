#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class MOXDqReport;

// The whole report model as JSON, for scripts. The layout is documented in docs/moxdq.md and kept
// stable: members are only ever added.
class MOXDqReportJson {
 public:
  // What every JSON output is passed through on its way out, in pieces that split no UTF-8 sequence;
  // empty: nothing.
  using Filter = std::function<std::string(std::string_view)>;

  static void Write(const MOXDqReport& iReport, const Filter& iFilter, std::ostream& oOut);
};
