#pragma once
// The run's figures as markdown tables: each case beside its anchor, the measure against its target,
// the machine's load, the peak memory, and how time grows from one size of a family to the next.
#include <ostream>
#include <string>
#include <vector>
#include "MOXBenchCase.h"
#include "MOXBenchRunner.h"

class MOXBenchTable {
 public:
  void Add(const MOXBenchCase& iCase, const MOXBenchResult& iResult);
  void Print(std::ostream& oOut) const;
  // True when every case ran and met its targets, growth included.
  bool AllMet() const;

 private:
  struct Row {
    MOXBenchCase benchCase;
    MOXBenchResult result;
  };
  static bool Met(const Row& iRow);
  static std::string Measure(const Row& iRow);
  static std::string Target(const MOXBenchCase& iCase);
  // Our time at the row's size over our time at the size before it, when the row has one.
  bool Growth(std::size_t iRow, double& oOurs, double& oAnchor) const;
  bool GrowthMet(std::size_t iRow) const;
  static std::string GrowthTarget(const MOXBenchCase& iCase);
  void PrintGrowth(std::ostream& oOut) const;
  // Cases with a floor: our time per unit as the anchor's, the floor's and the rest.
  void PrintSplit(std::ostream& oOut) const;
  static bool FloorMet(const Row& iRow);

  std::vector<Row> mRows;
};
