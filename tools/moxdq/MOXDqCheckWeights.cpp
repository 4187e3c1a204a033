/*
 * Reads a result content once, in the constructor, into a map from element id and check title to a
 * queue of weights. The walk goes down the JSON from elements to their entries to the checks in
 * them. Take then hands the queued weights out and changes the map, so checks with equal titles
 * must be asked for in content order.
 */
#include "MOXDqCheckWeights.h"

#include <charconv>
#include <string_view>

#include "MOXOmxJsonObject.h"
#include "MOXResultContentText.h"

namespace {

namespace Content = MOXResultContentText;

// "a/b/" gives "b"; a key without a slash is returned whole.
std::string LastId(std::string_view iKey) {
  while (!iKey.empty() && iKey.back() == '/') iKey.remove_suffix(1);
  const std::size_t slash = iKey.rfind('/');
  return std::string(slash == std::string_view::npos ? iKey : iKey.substr(slash + 1));
}

std::optional<int> DecimalWeight(const MOXOmxJsonObject& iCheck) {
  MOXUnicodeString weight;
  if (MOXFailed(iCheck.GetString(Content::kCheckWeight, weight))) return std::nullopt;
  const std::string_view text = weight.View();
  int value = 0;
  const char* begin = text.data();
  // std::from_chars accepts no leading plus sign, so it is skipped here.
  if (!text.empty() && *begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The number must fill the whole text: "12a", an empty text and a value too large for int all
  // give nothing.
  if (error != std::errc() || end != text.data() + text.size() || begin == end) return std::nullopt;
  return value;
}

}  // namespace

MOXDqCheckWeights::MOXDqCheckWeights(const std::string& iContent) {
  // Read as the library reads it: the host's reader, which no nesting of a hostile content can overflow.
  std::string text = Content::WithoutBackslashes(iContent);
  MOXOmxJsonObject document;
  if (MOXFailed(document.LoadFromString(MOXOmxUTF8String(std::string_view(text))))) return;
  document.VisitMembers([&](std::string_view iKey, const MOXOmxJsonObject* iElement) {
    if (!iElement) return true;
    const std::string id = LastId(iKey);
    iElement->VisitMembers([&](std::string_view iEntry, const MOXOmxJsonObject* iChecks) {
      if (Content::IsElementAttribute(iEntry) || !iChecks) return true;
      iChecks->VisitMembers([&](std::string_view, const MOXOmxJsonObject* iCheck) {
        if (!iCheck) return true;
        MOXUnicodeString title;
        iCheck->GetString(Content::kCheckTitle, title);
        // An unreadable weight is queued too, so that later checks of the same title keep their
        // place.
        mWeights[{id, title.UTF8()}].push_back(DecimalWeight(*iCheck));
        return true;
      });
      return true;
    });
    return true;
  });
}

std::optional<int> MOXDqCheckWeights::Take(const std::string& iElementId, const std::string& iTitle) {
  const auto found = mWeights.find({iElementId, iTitle});
  if (found == mWeights.end() || found->second.empty()) return std::nullopt;
  std::optional<int> weight = found->second.front();
  // The last weight stays in the queue: 3 and 5 are handed out as 3, 5, 5.
  if (found->second.size() > 1) found->second.pop_front();
  return weight;
}
