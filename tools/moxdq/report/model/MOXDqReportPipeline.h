#pragma once
#include <functional>

#include "MOXIKweHierarchyObject.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXUnicodeString.h"

class MOXDqReport;

// A stored result made into a report model: the content's weights (MOXDqReportWeights), the tree
// rebuilt by the library, the tree read into the model (MOXDqReportBuilder) and each outcome weighed
// by the check that made it. The one way moxdq and the benchmark make a report.
namespace MOXDqReportPipeline {

// Puts the result's content, as stored, into its argument (the result's getter, which reuses the
// room it is given); may throw.
using ReadContent = std::function<void(MOXUnicodeString&)>;
// Makes the report tree; may throw.
using Rebuild = std::function<MOXIKweHierarchyObject_var()>;

// Fills ioReport's nodes and checks from the content iReadContent gives (read first, on the caller's
// thread, into room on huge pages: MOXSpeedRoom; freed once its weights are read) and the tree
// iRebuild makes (let go before this returns). The weights are read on a
// thread of their own while the tree is rebuilt on the caller's, which alone holds the tree's last
// reference: a report runs on at most kThreads threads. An exception of either side (std::bad_alloc
// included) comes out of this call once both sides have stopped.
inline constexpr int kThreads = 2;
void Make(const ReadContent& iReadContent, const Rebuild& iRebuild, const MOXIKweQualityRulesUtilities_var& iUtilities,
          MOXDqReport& ioReport);

}  // namespace MOXDqReportPipeline
