#include "MOXDqReportPipeline.h"

#include <future>
#include <system_error>
#include <utility>

#include "MOXDqReport.h"
#include "MOXDqReportBuilder.h"
#include "MOXDqReportOrigins.h"
#include "MOXDqReportWeights.h"
#include "MOXSpeedRoom.h"

namespace {

// The weights of iContent; its text is freed before they are handed back.
MOXDqReportWeights Weigh(std::string iContent) {
  MOXDqReportWeights weights(iContent);
  { const std::string read = std::move(iContent); }
  return weights;
}

// iWork on a thread of its own, or on this one (when its result is asked for) when no thread can be
// had; a work that holds what it lets go then lets it go here at once.
template <class Work>
auto Beside(Work&& iWork) -> std::future<decltype(iWork())> {
  try {
    return std::async(std::launch::async, std::forward<Work>(iWork));
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::forward<Work>(iWork));
  }
}

}  // namespace

void MOXDqReportPipeline::Make(const ReadContent& iReadContent, const Rebuild& iRebuild,
                               const MOXIKweQualityRulesUtilities_var& iUtilities, MOXDqReport& ioReport) {
  MOXUnicodeString content(MOXSpeedRoom::ForLargeText());
  iReadContent(content);
  std::string text = content.TakeUTF8();
  // The weights read only the text, so they need not wait for the tree: at 100,000 elements they took
  // about two thirds of the rebuild's time. Their slices hold little beside the rebuild's memory. The
  // text is taken by the thread itself, so that a thread that cannot start leaves it here. Should
  // the rebuild throw, the future waits for the weights' thread as it goes.
  std::future<MOXDqReportWeights> weighing = Beside([&text] { return Weigh(std::move(text)); });
  MOXIKweHierarchyObject_var root = iRebuild();
  MOXDqReportWeights weights = weighing.get();
  MOXDqReportBuilder::Read(root, iUtilities, MOXDqReportBuilder::ExpectedSize(weights), ioReport);
  // Once read, the tree is let go while its checks are weighed (about as long, at 100,000 elements).
  // Its nodes may be freed on any thread (MOXSpeedSlabs); no reference to it is left but this one.
  std::future<void> lettingGo = Beside([tree = std::move(root)]() mutable { tree = nullptr; });
  MOXDqReportOrigins::Weigh(weights, ioReport);
  lettingGo.get();
}
