#pragma once
#include <cstddef>
#include <string>

// A product structure as deep as it is long, for the tests that a depth from input never drives
// recursion: references R0 .. R<levels>, each Rk aggregating the instance I<k+1> of R<k+1>, written
// leaf first (the order in which a check that walks what is below costs most), with the profile "P"
// whose processing group "A" holds ruleset "B" with the check "deep check".
class MOXDeepStructure {
 public:
  static std::string SessionText(std::size_t iLevels);
  // The same structure, with R<levels> also instantiating R0: a cycle through every level.
  static std::string CyclicSessionText(std::size_t iLevels);
  // A result content that records "deep check" as passed, weight 1, on the bottom instance.
  static std::string ContentText(std::size_t iLevels);
};
