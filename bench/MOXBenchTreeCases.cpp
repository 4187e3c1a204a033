// Report tree rebuild with the profile, per check outcome, beside simdjson parsing the same content and
// walking every check of it: a fixed anchor, which no change of ours moves. The host calls alone (the
// calls the rebuild makes, worked out beforehand) are the floor its time is split against.
#include <stdexcept>
#include "MOXBenchCase.h"
#include "MOXBenchHostCalls.h"
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXBenchSimdjsonWalk.h"
#include "MOXIKweHierarchyObject.h"
#include "MOXKweCallRecorder.h"

namespace {

struct TreeData {
  explicit TreeData(int iElements)
      : tree(iElements),
        services((MOXPLMSession::SetCurrent(tree.Session()), MOXBenchPlugin::Services())),
        result(MOXBenchPlugin::Result(MOXUnicodeString(tree.Content()))),
        profile(tree.Profile()),
        walk(tree.Content()),
        calls(tree.Content(), profile) {}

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
  MOXBenchHostCalls calls;
};

// The host calls that one rebuild and one run of the floor make, as the host records them, are the
// same lines in the same order. Recorded up to 10,000 elements (the lines of a larger tree take
// gigabytes); the plan is the same code at every size.
std::string SameCalls(TreeData& ioData) {
  if (ioData.tree.Elements() > 10000) return "";
  auto record = [](auto iRun) {
    MOXKweCallRecorder::Clear();
    MOXKweCallRecorder::SetEnabled(true);
    iRun();
    MOXKweCallRecorder::SetEnabled(false);
    std::vector<std::string> lines = MOXKweCallRecorder::Lines();
    MOXKweCallRecorder::Clear();
    return lines;
  };
  const std::vector<std::string> rebuild = record([&ioData] { ioData.Ours(); });
  const std::vector<std::string> floor = record([&ioData] { ioData.calls.Run(); });
  if (rebuild == floor) return "";
  std::size_t at = 0;
  while (at < rebuild.size() && at < floor.size() && rebuild[at] == floor[at]) ++at;
  return "the host calls alone differ from the rebuild's at call " + std::to_string(at + 1) + ": " +
         (at < rebuild.size() ? rebuild[at] : "(none)") + " against " + (at < floor.size() ? floor[at] : "(none)");
}

MOXBenchPair Prepare(int iElements) {
  auto data = std::make_shared<TreeData>(iElements);
  MOXBenchPair pair;
  pair.verify = [data]() -> std::string {
    data->Ours();  // throws when the rebuild fails
    if (data->Anchor() <= 0) return "the weight of the content is 0";
    return SameCalls(*data);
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
  pair.floor = [data](benchmark::State& ioState) {
    for (auto _ : ioState) {
      MOXIKweHierarchyObject_var root = data->calls.Run();
      ioState.PauseTiming();
      root = MOXIKweHierarchyObject_var();
      ioState.ResumeTiming();
    }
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
  for (const int elements : {1000, 10000, 100000, 1000000}) {
    MOXBenchCase c = MOXBenchCase::PerUnit("tree rebuild", elements, 0.3e-6, "outcome");
    c.anchorName = "simdjson DOM parse + walk of every check";
    c.floorLimit = 1.25;
    c.floorName = "host calls alone";
    if (elements == 1000000) {
      // 1.3 GB of content: grows as the parse does, holds no more per byte than at 100,000.
      c.growthOverAnchorLimit = 1.05;
      c.memoryLimit = 5.6;
      c.maxRounds = 1;
    }
    c.prepare = [elements] { return Prepare(elements); };
    cases.push_back(std::move(c));
  }
  return cases;
}
