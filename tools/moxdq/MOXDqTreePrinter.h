#pragma once
#include <iosfwd>
#include <string>
#include "MOXDqReportTree.h"
#include "MOXDqResultRow.h"

class MOXDqTerminal;

// tree: an indented tree a person reads at a glance, or JSON for scripts.
class MOXDqTreePrinter {
 public:
  struct Heading {
    MOXDqResultRow result;
    std::string profileId;
    std::string profileName;
  };

  static void PrintText(const Heading& iHeading, const MOXDqReportTree& iTree, const MOXDqTerminal& iTerminal,
                        std::ostream& oOut);
  static void PrintJson(const Heading& iHeading, const MOXDqReportTree& iTree, std::ostream& oOut);
};
