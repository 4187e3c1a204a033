#include "MOXDqCheckWeights.h"

#include <rapidjson/document.h>

#include <array>
#include <charconv>
#include <string_view>

#include "MOXDqContent.h"

namespace {

// Members of an element that are not ruleset entries.
bool IsElementAttribute(std::string_view iName) {
  static constexpr std::array<std::string_view, 5> kNames{"TS", "physicalid", "#ele", "label", "fn"};
  for (const std::string_view name : kNames)
    if (name == iName) return true;
  return false;
}

std::string LastId(std::string_view iKey) {
  while (!iKey.empty() && iKey.back() == '/') iKey.remove_suffix(1);
  const std::size_t slash = iKey.rfind('/');
  return std::string(slash == std::string_view::npos ? iKey : iKey.substr(slash + 1));
}

std::optional<int> DecimalWeight(const rapidjson::Value& iCheck) {
  const auto found = iCheck.FindMember("Weight");
  if (found == iCheck.MemberEnd() || !found->value.IsString()) return std::nullopt;
  const std::string_view text(found->value.GetString(), found->value.GetStringLength());
  int value = 0;
  const char* begin = text.data();
  if (!text.empty() && *begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || begin == end) return std::nullopt;
  return value;
}

}  // namespace

MOXDqCheckWeights::MOXDqCheckWeights(const std::string& iContent) {
  const std::string text = MOXDqContent::WithoutBackslashes(iContent);
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  if (document.HasParseError() || !document.IsObject()) return;
  for (const auto& element : document.GetObject()) {
    if (!element.value.IsObject()) continue;
    const std::string id = LastId(element.name.GetString());
    for (const auto& entry : element.value.GetObject()) {
      if (IsElementAttribute(entry.name.GetString()) || !entry.value.IsObject()) continue;
      for (const auto& check : entry.value.GetObject()) {
        if (!check.value.IsObject()) continue;
        const auto title = check.value.FindMember("Title");
        const std::string name = title != check.value.MemberEnd() && title->value.IsString() ? title->value.GetString() : "";
        mWeights[{id, name}].push_back(DecimalWeight(check.value));
      }
    }
  }
}

std::optional<int> MOXDqCheckWeights::Take(const std::string& iElementId, const std::string& iTitle) {
  const auto found = mWeights.find({iElementId, iTitle});
  if (found == mWeights.end() || found->second.empty()) return std::nullopt;
  std::optional<int> weight = found->second.front();
  if (found->second.size() > 1) found->second.pop_front();
  return weight;
}
