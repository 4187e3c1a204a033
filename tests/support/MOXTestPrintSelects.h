#pragma once
// The eight select expressions of "print" in the order the plugin asks them, written out here as the
// tests' own check on the protocol's list.
#include <string>
#include <vector>

inline const std::vector<std::string>& MOXTestPrintSelects() {
  static const std::vector<std::string> kSelects{
      "to[DesignQualityResultToReference].from.name",
      "to[DesignQualityResultToReference].from.revision",
      "to[DesignQualityResultToReference].from.physicalid",
      "to[DesignQualityResultToReference].from.modified",
      "to[DesignQualityResultToReference].from.owner",
      "to[DesignQualityResultToReference].from.attribute[DesignQualityResultContent]",
      "to[DesignQualityResultToReference].from.attribute[PLMProfileWeakRef]",
      "to[DesignQualityResultToReference].from.attribute[Title]",
  };
  return kSelects;
}
