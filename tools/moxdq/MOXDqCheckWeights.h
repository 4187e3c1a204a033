#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The weight that a result content records for each check of each element, for showing next to the
// checks of a rebuilt report tree. Elements are known by the last id of their path; a check by its
// title. A title met twice in one element yields its weights in content order.
class MOXDqCheckWeights {
 public:
  explicit MOXDqCheckWeights(const std::string& iContent);

  // The next weight recorded for that check of that element; nothing when the content records no
  // such check or its weight is not a decimal integer held as text (the library counts it as 0).
  std::optional<int> Take(const std::string& iElementId, const std::string& iTitle);

 private:
  std::map<std::pair<std::string, std::string>, std::deque<std::optional<int>>> mWeights;
};
