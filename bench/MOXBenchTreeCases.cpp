// Report tree rebuild with the profile, per check outcome, beside simdjson parsing the same content and
// walking every check of it: a fixed anchor, which no change of ours moves.
#include <stdexcept>
#include "MOXBenchCase.h"
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXBenchSimdjsonWalk.h"
#include "MOXIKweHierarchyObject.h"

namespace {

struct TreeData {
  explicit TreeData(int iElements)
      : tree(iElements),
        services((MOXPLMSession::SetCurrent(tree.Session()), MOXBenchPlugin::Services())),
        result(MOXBenchPlugin::Result(MOXUnicodeString(tree.Content()))),
        profile(tree.Profile()),
        walk(tree.Content()) {}

  MOXIKweHierarchyObject_var Ours() {
    MOXIKweHierarchyObject_var root;
    if (services->BuildHierarchyFromDesignQualityResult(result, profile, root) < 0 || !root) {
      throw std::runtime_error("the rebuild failed");
    }
    return root;
  }
  // Every element's every check, as the rebuild reads them.
  int Anchor() { return walk.Weight(tree.TopId(), false); }

  MOXBenchProductTree tree;
  MOXIDesignQualityResultServices_var services;
  MOXIDesignQualityResult_var result;
  MOXIQualityProfile_var profile;
  MOXBenchSimdjsonWalk walk;
};

MOXBenchPair Prepare(int iElements) {
  auto data = std::make_shared<TreeData>(iElements);
  MOXBenchPair pair;
  pair.verify = [data]() -> std::string {
    data->Ours();  // throws when the rebuild fails
    return data->Anchor() > 0 ? "" : "the weight of the content is 0";
  };
  pair.ours = [data](benchmark::State& ioState) {
    for (auto _ : ioState) {
      MOXIKweHierarchyObject_var root = data->Ours();
      // The tree is the caller's: letting it go is not part of the rebuild.
      ioState.PauseTiming();
      root = MOXIKweHierarchyObject_var();
      ioState.ResumeTiming();
    }
  };
  pair.anchor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(data->Anchor());
  };
  pair.oursOnce = [data] { data->Ours(); };
  pair.anchorOnce = [data] { data->Anchor(); };
  pair.referenceBytes = static_cast<double>(data->tree.Content().size());
  pair.units = data->tree.Outcomes();
  pair.keep = data;
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchTreeCases() {
  std::vector<MOXBenchCase> cases;
  for (const int elements : {1000, 10000, 100000}) {
    MOXBenchCase c;
    c.family = "tree rebuild";
    c.size = elements;
    c.kind = MOXBenchTarget::MaxSecondsPerUnit;
    c.limit = 0.3e-6;
    c.unitName = "outcome";
    c.anchorName = "simdjson DOM parse + walk of every check";
    c.prepare = [elements] { return Prepare(elements); };
    cases.push_back(std::move(c));
  }
  return cases;
}
