// Weight of an element through the services, beside simdjson parsing and walking the plain text.
#include <stdexcept>
#include "MOXBenchCase.h"
#include "MOXBenchPlugin.h"
#include "MOXBenchProductTree.h"
#include "MOXBenchSimdjsonWalk.h"

namespace {

struct WeightData {
  WeightData(int iElements, bool iEscaped, bool iExact)
      : tree(iElements),
        walk(tree.Content()),
        services(MOXBenchPlugin::Services()),
        result(MOXBenchPlugin::Result(MOXUnicodeString(iEscaped ? tree.EscapedContent() : tree.Content()))),
        // Exact mode walks to the last element; the other mode takes in every key.
        id(iExact ? tree.LastId() : tree.TopId()),
        hostId(id.c_str()),
        exact(iExact) {}

  int Ours() {
    int weight = 0;
    if (services->GetElementWeightFromDesignQualityResult(result, hostId, exact, weight) < 0) {
      throw std::runtime_error("the weight operation failed");
    }
    return weight;
  }
  int Anchor() { return walk.Weight(id, exact); }

  MOXBenchProductTree tree;
  MOXBenchSimdjsonWalk walk;
  MOXIDesignQualityResultServices_var services;
  MOXIDesignQualityResult_var result;
  std::string id;
  MOXUnicodeString hostId;
  bool exact;
};

MOXBenchPair Prepare(int iElements, bool iEscaped, bool iExact) {
  auto data = std::make_shared<WeightData>(iElements, iEscaped, iExact);
  MOXBenchPair pair = MOXBenchCallPair(data, &WeightData::Ours, &WeightData::Anchor);
  // Both sides must agree, or the comparison means nothing.
  pair.verify = [data]() -> std::string {
    const int ours = data->Ours();
    const int anchor = data->Anchor();
    return ours == anchor && ours > 0 ? "" : "weights differ: " + std::to_string(ours) + " and " + std::to_string(anchor);
  };
  pair.referenceBytes = static_cast<double>(data->tree.Content().size());
  return pair;
}

}  // namespace

std::vector<MOXBenchCase> MOXBenchWeightCases() {
  constexpr int kMillion = 1000000;
  std::vector<MOXBenchCase> cases;
  for (const bool escaped : {false, true}) {
    for (const bool exact : {true, false}) {
      for (const int elements : {1000, 10000, 100000, kMillion}) {
        // A million elements (1.3 GB of content) for the plain exact weight only.
        if (elements == kMillion && (escaped || !exact)) continue;
        MOXBenchCase c;
        c.family = std::string("weight ") + (escaped ? "escaped" : "plain") + (exact ? " exact" : " non-exact");
        c.size = elements;
        c.limit = escaped ? (exact ? 1.5 : 1.6) : (exact ? 1.2 : 1.3);
        // The parse's own memory is about three times the text: a copy of the text is all there is room for.
        if (!escaped && elements >= 10000) c.memoryLimit = 3.5;
        if (elements == 100000) c.growthLimit = 11;
        // Plain exact grows as the parse does: within 5 % of the anchor's growth.
        if (!escaped && exact && elements >= 100000) c.growthOverAnchorLimit = 1.05;
        if (elements == kMillion) {
          c.memoryLimit = 3.1;  // no more than at 100,000
          c.maxRounds = 1;
        }
        c.anchorName = "simdjson DOM parse + walk, plain";
        c.prepare = [elements, escaped, exact] { return Prepare(elements, escaped, exact); };
        cases.push_back(std::move(c));
      }
    }
  }
  return cases;
}
