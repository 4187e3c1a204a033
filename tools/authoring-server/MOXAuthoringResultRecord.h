#pragma once
// A result object as the store keeps it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MOXAuthoringResultRecord {
  std::string type;
  std::string name;
  std::string revision;
  std::string policy;
  std::string physicalId;
  std::string owner;
  std::string organization;
  std::string space;
  std::int64_t created = 0;   // seconds since the epoch, UTC
  std::int64_t modified = 0;  // seconds since the epoch, UTC
  // Name, value, in the order given; views into the request that creates the result.
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
};
