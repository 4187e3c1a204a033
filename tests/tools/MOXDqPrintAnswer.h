#pragma once
// "print" answers as the authoring service lays them out, for tests whose server answers by hand.
#include <string>
#include <utility>
#include <vector>

struct MOXDqPrintedResult {
  std::string name = "n1";
  std::string modified = "12/22/2026 1:05:09 PM";
  std::string owner = "tester";
  std::string title = "T";
  std::string profile = "W";
};

// The answer for these results attached to the gearbox of the example session: each select's line
// for every result, select after select.
inline std::string MOXDqPrintAnswer(const std::vector<MOXDqPrintedResult>& iResults) {
  const std::string prefix = "    to[DesignQualityResultToReference].from.";
  using Value = std::string (*)(const MOXDqPrintedResult&);
  const std::vector<std::pair<std::string, Value>> selects{
      {"name", [](const MOXDqPrintedResult& r) { return r.name; }},
      {"revision", [](const MOXDqPrintedResult&) { return std::string("A"); }},
      {"physicalid", [](const MOXDqPrintedResult& r) { return "P-" + r.name; }},
      {"modified", [](const MOXDqPrintedResult& r) { return r.modified; }},
      {"owner", [](const MOXDqPrintedResult& r) { return r.owner; }},
      {"attribute[DesignQualityResultContent]", [](const MOXDqPrintedResult&) { return std::string("{}"); }},
      {"attribute[PLMProfileWeakRef]", [](const MOXDqPrintedResult& r) { return r.profile; }},
      {"attribute[Title]", [](const MOXDqPrintedResult& r) { return r.title; }},
  };
  std::string text = "\"PLMCoreReference F624ECDAD4909B7B6C7505D5992F03DC";
  for (const auto& [select, value] : selects)
    for (const MOXDqPrintedResult& result : iResults) text += "\\n" + prefix + select + " = " + value(result);
  return text + "\"";
}
