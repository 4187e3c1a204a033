#pragma once
// A result object as the store keeps it.
#include <cstdint>
#include <string>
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
  std::vector<std::pair<std::string, std::string>> attributes;  // name, value; in the order given

  // The value of a named attribute; empty when the result has none.
  const std::string& Attribute(const std::string& iName) const {
    static const std::string kNone;
    for (const auto& [key, value] : attributes) {
      if (key == iName) return value;
    }
    return kNone;
  }
};
