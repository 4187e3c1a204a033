#pragma once
#include <optional>
#include <string>
#include <vector>

// "Did you mean ...?" for a name the user typed: the candidate nearest to it, when one is near enough
// to be a slip (a few letters off, case aside) or holds it whole.
class MOXDqSuggestion {
 public:
  static std::optional<std::string> Nearest(const std::string& iTyped, const std::vector<std::string>& iCandidates);
};
