// A quality report written from the rebuilt report tree, beside the rebuild it reads: the rebuild,
// the report model (weights read from the content, scores rolled up) and one format written out.
#include "MOXBenchCase.h"
#if MOX_BENCH_HAVE_REPORT
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXDictionary.h"
#include "MOXDqReport.h"
#include "MOXDqReportBuilder.h"
#include "MOXDqReportFormat.h"
#include "MOXDqReportWeights.h"
#include "MOXIKweHierarchyObject.h"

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
  ReportData(int iElements, const MOXDqReportFormat& iFormat)
      : tree(iElements),
        services((MOXPLMSession::SetCurrent(tree.Session()), MOXBenchPlugin::Services())),
        result(MOXBenchPlugin::Result(MOXUnicodeString(tree.Content()))),
        profile(tree.Profile()),
        format(iFormat) {
    MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
  }

  MOXIKweHierarchyObject_var Rebuild() {
    MOXIKweHierarchyObject_var root;
    if (services->BuildHierarchyFromDesignQualityResult(result, profile, root) < 0 || !root) {
      throw std::runtime_error("the rebuild failed");
    }
    return root;
  }

  // The whole report: rebuild, model, one format; the bytes written.
  std::size_t Ours() {
    MOXDqReport report;
    {
      // In moxdq's order: the weights first, then the rebuild.
      MOXDqReportWeights weights(tree.Content());
      const MOXIKweHierarchyObject_var root = Rebuild();
      MOXDqReportBuilder::Build(root, utilities, weights, report);
    }
    CountingBuffer buffer;
    std::ostream out(&buffer);
    // Plain texts, no JSON filter and no history: the writer alone.
    format.write(report, MOXDqReportOptions(), out);
    return buffer.Bytes();
  }

  MOXBenchProductTree tree;
  MOXIDesignQualityResultServices_var services;
  MOXIDesignQualityResult_var result;
  MOXIQualityProfile_var profile;
  MOXIKweQualityRulesUtilities_var utilities;
  const MOXDqReportFormat& format;
};

MOXBenchPair Prepare(int iElements, const MOXDqReportFormat& iFormat) {
  auto data = std::make_shared<ReportData>(iElements, iFormat);
  MOXBenchPair pair;
  pair.verify = [data]() -> std::string { return data->Ours() > static_cast<std::size_t>(data->tree.Elements()) ? "" : "the report is empty"; };
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Ours());
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) {
      MOXIKweHierarchyObject_var root = data->Rebuild();
      root = MOXIKweHierarchyObject_var();
    }
  };
  pair.oursOnce = [data] { data->Ours(); };
  pair.anchorOnce = [data] { data->Rebuild(); };
  pair.referenceBytes = static_cast<double>(data->tree.Content().size());
  pair.keep = data;
  return pair;
}

}  // namespace
#endif

std::vector<MOXBenchCase> MOXBenchReportCases() {
  // The tools (and with them the report library) are not built: no case.
#if !MOX_BENCH_HAVE_REPORT
  return {};
#else
  struct Entry {
    const char* format;
    std::vector<int> sizes;
  };
  const Entry entries[] = {
      {"html", {10000, 100000}}, {"sarif", {100000}}, {"junit", {100000}}, {"json", {100000}}, {"text", {100000}},
  };
  std::vector<MOXBenchCase> cases;
  for (const Entry& entry : entries) {
    for (const int elements : entry.sizes) {
      MOXBenchCase c;
      c.family = std::string("report ") + entry.format;
      c.size = elements;
      c.limit = 3.0;
      // The rebuild the report reads holds about 6.5 times the content by itself.
      c.memoryLimit = 8.0;
      c.anchorName = "tree rebuild, same content";
      c.prepare = [elements, format = MOXDqReportFormat::Find(entry.format)] { return Prepare(elements, *format); };
      cases.push_back(std::move(c));
    }
  }
  return cases;
#endif
}
