// The dashboard's overview of a large session: every object's results listed, its last scores, its
// newly failing checks and the gate, as a page. What the plugin's list calls cost is not in it (a
// loopback request each, measured by the network cases); each result's figures are computed once and
// remembered, as moxdq ui does, so that this is the cost of every later page and poll.
#include "MOXBenchCase.h"
#include <cstdio>
#include <string>

#include "MOXDqUiHtml.h"
#include "MOXDqUiJson.h"
#include "MOXDqUiPages.h"

namespace {

constexpr int kResultsPerObject = 50;

// A session of iObjects objects with kResultsPerObject results each; result r of an object fails
// check (r mod 7) of its eight, so that scores move and checks newly fail.
class SyntheticData : public MOXDqUiData {
 public:
  explicit SyntheticData(int iObjects) {
    for (int o = 0; o < iObjects; ++o) mObjects.push_back({"OBJ" + std::to_string(o), "Part-" + std::to_string(o) + ".1", o % 4});
  }
  std::vector<Object> Objects() override { return mObjects; }
  std::optional<Object> FindObject(std::string_view iId) override {
    for (const Object& object : mObjects)
      if (object.id == iId) return object;
    return std::nullopt;
  }
  std::vector<Result> Results(const Object& iObject) override {
    std::vector<Result> results;
    results.reserve(kResultsPerObject);
    for (int r = 0; r < kResultsPerObject; ++r) {
      char created[32];
      std::snprintf(created, sizeof created, "2026-12-%02dT%02d:00:00Z", 1 + r / 24, r % 24);
      results.push_back({iObject.id + "-result-" + std::to_string(r), "A", "Nightly check", "bench", created, "PROFILE", "Bench"});
    }
    return results;
  }
  std::optional<MOXDqReport> Report(const Object& iObject, const Result& iResult) override {
    const int r = std::stoi(iResult.name.substr(iResult.name.rfind('-') + 1));
    MOXDqReport report;
    report.OpenNode(iObject.label, iObject.id, "reference");
    for (int c = 0; c < 8; ++c)
      report.AddCheck("Check " + std::to_string(c), c + 1, c == r % 7 ? MOXDqReport::Outcome::Failed : MOXDqReport::Outcome::Passed, true);
    report.CloseNode();
    return report;
  }
  std::string Server() const override { return "bench"; }

 private:
  std::vector<Object> mObjects;
};

struct OverviewData {
  explicit OverviewData(int iObjects) : data(iObjects) {}
  std::size_t Page() {
    const MOXDqUiPages::Overview model = MOXDqUiPages::BuildOverview(data, {{"gate", "80"}});
    return MOXDqUiHtml::Overview(model, {"/api/", model.stamp, "the overview"}).size();
  }
  std::size_t Twin() { return MOXDqUiJson::Overview(MOXDqUiPages::BuildOverview(data, {{"gate", "80"}})).size(); }
  SyntheticData data;
};

MOXBenchPair Prepare(int iObjects) {
  auto data = std::make_shared<OverviewData>(iObjects);
  data->Page();  // every result's figures computed once, as the first page of moxdq ui does
  MOXBenchPair pair = MOXBenchCallPair(data, &OverviewData::Page, &OverviewData::Twin);
  pair.verify = [data, iObjects]() -> std::string {
    return data->Page() > static_cast<std::size_t>(iObjects) * 500 ? "" : "the overview is too small to hold every object";
  };
  pair.units = iObjects;
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchUiCases() {
  std::vector<MOXBenchCase> cases;
  for (const int objects : {100, 1000}) {
    MOXBenchCase c = MOXBenchCase::PerUnit("ui overview, 50 results an object", objects, 50e-6, "object");
    // Ten times the objects: ten times the rows, and ten times the remembered figures, whose lookups
    // miss the cache more often.
    if (objects == 1000) c.growthLimit = 13;
    c.anchorName = "its JSON twin";
    c.prepare = [objects] { return Prepare(objects); };
    cases.push_back(std::move(c));
  }
  return cases;
}
