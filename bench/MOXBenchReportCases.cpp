// A quality report written from the rebuilt report tree, beside the rebuild it reads: the rebuild,
// the report model (weights read from the content, scores rolled up) and one format written out.
#include "MOXBenchCase.h"
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXDictionary.h"
#include "MOXDqReport.h"
#include "MOXDqReportFormat.h"
#include "MOXDqReportPipeline.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXKweQualityRulesUtilities.h"
#if MOX_BENCH_HAVE_UI
#include "MOXDqUiHtml.h"
#include "MOXDqUiPages.h"
#endif

namespace {

// Where the report goes: counted and dropped, so that the disk is not what is measured.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t Bytes() const noexcept { return mBytes; }

 protected:
  int_type overflow(int_type iByte) override {
    if (!traits_type::eq_int_type(iByte, traits_type::eof())) ++mBytes;
    return traits_type::not_eof(iByte);
  }
  std::streamsize xsputn(const char*, std::streamsize iCount) override {
    mBytes += static_cast<std::size_t>(iCount);
    return iCount;
  }

 private:
  std::size_t mBytes = 0;
};

struct ReportData {
  // iUi: our side is the dashboard's result page, held to iFormat's report of the same result.
  ReportData(int iElements, const MOXDqReportFormat& iFormat, bool iUi = false)
      : ui(iUi),
        tree(iElements),
        services((MOXPLMSession::SetCurrent(tree.Session()), MOXBenchPlugin::Services())),
        result(MOXBenchPlugin::Result(MOXUnicodeString(tree.Content()))),
        profile(tree.Profile()),
        format(iFormat) {
    MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  }

  MOXIKweHierarchyObject_var Rebuild() {
    MOXIKweHierarchyObject_var root;
    if (services->BuildHierarchyFromDesignQualityResult(result, profile, root) < 0 || !root) {
      throw std::runtime_error("the rebuild failed");
    }
    return root;
  }

  // The report model as moxdq makes it, from the result's content as the result gives it.
  MOXDqReport Model() {
    MOXDqReport report;
    MOXDqReportPipeline::Make([this](MOXUnicodeString& oContent) { result->GetDesignQualityResultContent(oContent); },
                              [this] { return Rebuild(); }, utilities, report);
    return report;
  }

  std::size_t Ours() {
#if MOX_BENCH_HAVE_UI
    if (ui) return Page();
#endif
    return Written();
  }

  // The whole report: rebuild, model, one format; the bytes written.
  std::size_t Written() {
    const MOXDqReport report = Model();
    CountingBuffer buffer;
    std::ostream out(&buffer);
    // Plain texts, no JSON filter and no history: the writer alone.
    format.write(report, MOXDqReportOptions(), out);
    return buffer.Bytes();
  }

  // iFormat's report when our side is the dashboard's page, else the rebuild alone (its tree let go).
  std::size_t Anchor() {
    if (ui) return Written();
    Rebuild();
    return 0;
  }

#if MOX_BENCH_HAVE_UI
  // The dashboard's data: the one object and its one result, rebuilt as moxdq ui rebuilds it.
  class PageData : public MOXDqUiData {
   public:
    explicit PageData(ReportData& ioOwner) : mOwner(ioOwner) {}
    std::vector<Object> Objects() override { return {kObject}; }
    std::optional<Object> FindObject(std::string_view) override { return kObject; }
    std::vector<Result> Results(const Object&) override { return {kResult}; }
    std::optional<MOXDqReport> Report(const Object&, const Result&) override { return mOwner.Model(); }
    std::string Server() const override { return "bench"; }

    inline static const Object kObject{"TOP", "Top", 0};
    inline static const Result kResult{"bench-result", "A", "Bench", "bench", "2027-01-01T00:00:00Z", "BENCHPROFILE", "Bench"};

   private:
    ReportData& mOwner;
  };

  // The result page: rebuild, model, the page's first 2,000 nodes.
  std::size_t Page() {
    const MOXDqUiPages::ResultPage model =
        MOXDqUiPages::BuildResult(pageData, PageData::kObject.id, PageData::kResult.name, PageData::kResult.revision, {});
    return MOXDqUiHtml::Result(model, {"/api", model.stamp, "result"}).size();
  }
  PageData pageData{*this};
#endif

  bool ui;
  MOXBenchProductTree tree;
  MOXIDesignQualityResultServices_var services;
  MOXIDesignQualityResult_var result;
  MOXIQualityProfile_var profile;
  MOXIKweQualityRulesUtilities_var utilities;
  const MOXDqReportFormat& format;
};

// iUi: our side is the dashboard's result page and the anchor iFormat's report; else the anchor is
// the rebuild alone.
MOXBenchPair Prepare(int iElements, const MOXDqReportFormat& iFormat, bool iUi = false) {
  auto data = std::make_shared<ReportData>(iElements, iFormat, iUi);
  MOXBenchPair pair = MOXBenchCallPair(data, &ReportData::Ours, &ReportData::Anchor);
  pair.verify = [data]() -> std::string { return data->Ours() > static_cast<std::size_t>(data->tree.Elements()) ? "" : "the report is empty"; };
  pair.referenceBytes = static_cast<double>(data->tree.Content().size());
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchReportCases() {
  struct Entry {
    const char* format;
    std::vector<int> sizes;
  };
  const Entry entries[] = {
      {"html", {10000, 100000}}, {"sarif", {100000}}, {"junit", {100000}}, {"json", {100000, 1000000}},
      {"text", {100000}},
  };
  std::vector<MOXBenchCase> cases;
  for (const Entry& entry : entries) {
    for (const int elements : entry.sizes) {
      MOXBenchCase c;
      c.family = std::string("report ") + entry.format;
      c.size = elements;
      c.limit = 1.5;
      // A report reads its weights and lays its output on threads beside the caller: what a user
      // waits for is the wall clock's time, not one thread's.
      c.wallClock = true;
      c.minRounds = 5;
      // The rebuild the report reads holds about 6.5 times the content by itself.
      c.memoryLimit = 8.0;
      if (elements == 1000000) {
        // 1.3 GB of content: grows as the rebuild does, holds no more per byte than at 100,000.
        c.growthOverAnchorLimit = 1.05;
        c.memoryLimit = 6.5;
        c.maxRounds = 1;
      }
      c.anchorName = "tree rebuild, same content";
      c.prepare = [elements, format = MOXDqReportFormat::Find(entry.format)] { return Prepare(elements, *format); };
      cases.push_back(std::move(c));
    }
  }
#if MOX_BENCH_HAVE_UI
  // The dashboard's result page against `moxdq report --format html` of the same result: both rebuild,
  // build the model and write one page.
  MOXBenchCase page;
  page.family = "ui result page";
  page.size = 10000;
  page.limit = 1.5;
  page.wallClock = true;
  page.minRounds = 5;
  page.memoryLimit = 8.0;
  page.anchorName = "report html, same result";
  page.prepare = [] { return Prepare(10000, *MOXDqReportFormat::Find("html"), true); };
  cases.push_back(std::move(page));
#endif
  return cases;
}
