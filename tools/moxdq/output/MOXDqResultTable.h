#pragma once
#include <iosfwd>
#include <vector>
#include "MOXDqResultRow.h"

// list and latest: an aligned table for a person, or a JSON array for scripts.
class MOXDqResultTable {
 public:
  static void PrintText(const std::vector<MOXDqResultRow>& iRows, std::ostream& oOut);
  static void PrintJson(const std::vector<MOXDqResultRow>& iRows, std::ostream& oOut);
  // One result as a JSON object (latest, create).
  static void PrintJson(const MOXDqResultRow& iRow, std::ostream& oOut);
};
