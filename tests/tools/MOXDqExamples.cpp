/*
 * Works out from the example result content the counts and weights that the tests hold against
 * moxdq's answers. The content is an object of elements; an element's object members, apart from
 * its own attributes, are groups of checks. ForEachCheck walks that shape for CountChecks and,
 * through ElementWeight, for Weight. Both parse the file anew on each call, so no state is kept
 * between calls.
 */
#include "MOXDqExamples.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

bool IsElementAttribute(std::string_view iName) {
  return iName == "TS" || iName == "physicalid" || iName == "#ele" || iName == "label" || iName == "fn";
}

// The callers use GetObject on the result, so the content must parse to an object; rapidjson
// asserts on anything else.
rapidjson::Document Parse() {
  rapidjson::Document document;
  const std::string text = MOXDqExamples::ContentText();
  document.Parse(text.c_str(), text.size());
  return document;
}

template <class Visit>
void ForEachCheck(const rapidjson::Value& iElement, Visit&& iVisit) {
  for (const auto& entry : iElement.GetObject()) {
    // An element's own attributes lie beside its groups, so they are told apart by name, and
    // values that are not objects are passed over.
    if (IsElementAttribute(entry.name.GetString()) || !entry.value.IsObject()) continue;
    for (const auto& check : entry.value.GetObject())
      if (check.value.IsObject()) iVisit(check.value);
  }
}

// The content holds weights as text: "5" gives 5, while a missing member, a JSON number or text
// without leading digits gives 0.
int WeightOf(const rapidjson::Value& iCheck) {
  const auto found = iCheck.FindMember("Weight");
  return found != iCheck.MemberEnd() && found->value.IsString() ? std::atoi(found->value.GetString()) : 0;
}

int ElementWeight(const rapidjson::Value& iElement) {
  int sum = 0;
  ForEachCheck(iElement, [&](const rapidjson::Value& iCheck) { sum += WeightOf(iCheck); });
  return sum;
}

}  // namespace

std::filesystem::path MOXDqExamples::Folder() {
  const char* source = std::getenv("MOX_SOURCE_DIR");
  return std::filesystem::path(source && *source ? source : MOX_SOURCE_DIR) / "examples";
}

std::string MOXDqExamples::ContentText() {
  std::ifstream in(Content());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

MOXDqExamples::Counts MOXDqExamples::CountChecks() {
  Counts counts;
  const rapidjson::Document document = Parse();
  for (const auto& element : document.GetObject()) {
    ForEachCheck(element.value, [&](const rapidjson::Value& iCheck) {
      const auto status = iCheck.FindMember("Status");
      const std::string_view text = status != iCheck.MemberEnd() && status->value.IsString() ? status->value.GetString() : "";
      (text == "Pass" ? counts.passed : text == "Fail" ? counts.failed : counts.other)++;
      counts.weight += WeightOf(iCheck);
    });
  }
  return counts;
}

// An exact search returns at the first match. The other adds up: if three keys contain iId and
// their elements weigh 2, 3 and 5, the sum is 10. No match gives 0 either way.
int MOXDqExamples::Weight(const std::string& iId, bool iExact) {
  const rapidjson::Document document = Parse();
  int sum = 0;
  for (const auto& element : document.GetObject()) {
    if (iExact) {
      const auto id = element.value.FindMember("physicalid");
      if (id != element.value.MemberEnd() && id->value.IsString() && iId == id->value.GetString())
        return ElementWeight(element.value);
    } else if (std::string_view(element.name.GetString()).find(iId) != std::string_view::npos) {
      sum += ElementWeight(element.value);
    }
  }
  return sum;
}
