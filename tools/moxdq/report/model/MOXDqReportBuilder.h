#pragma once
#include <cstddef>
#include "MOXIKweHierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"

class MOXDqReport;
class MOXDqReportWeights;

// Copies a rebuilt report tree out of the host's hierarchy nodes into a report model. The walk keeps
// its own stack, so a deep product cannot exhaust the program's; a node linked twice is shown once,
// which also ends any loop.
class MOXDqReportBuilder {
 public:
  // iRoot may be null: the report stays empty. Each check is given the weight ioWeights records for
  // the content check that made it (MOXDqReportOrigins).
  static void Build(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                    MOXDqReportWeights& ioWeights, MOXDqReport& ioReport);
  // How large a report of a content's tree is about to be, for the room made for it up front (a report's
  // list of nodes grown node by node, each moved at every growth, took a third of the tree's reading).
  struct ExpectedSize {
    explicit ExpectedSize(const MOXDqReportWeights& iWeights);
    std::size_t nodes;
    std::size_t checks;
  };
  // The first half of Build: the tree read into ioReport, unweighed, for a caller that lets the tree go
  // before the checks are weighed (MOXDqReportOrigins::Weigh, the other half).
  static void Read(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                   const ExpectedSize& iExpected, MOXDqReport& ioReport);
};
