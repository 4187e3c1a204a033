#pragma once
// The run's figures as a table: each case beside its anchor, the ratio against its target, the peak
// memory, and how time grows from one size of a family to the next.
#include <ostream>
#include <vector>
#include "MOXBenchCase.h"
#include "MOXBenchRunner.h"

class MOXBenchTable {
 public:
  void Add(const MOXBenchCase& iCase, const MOXBenchResult& iResult);
  void Print(std::ostream& oOut) const;
  // True when every case ran and met its target.
  bool AllMet() const;

 private:
  struct Row {
    MOXBenchCase benchCase;
    MOXBenchResult result;
  };
  static bool Met(const Row& iRow);
  void PrintGrowth(std::ostream& oOut) const;

  std::vector<Row> mRows;
};
