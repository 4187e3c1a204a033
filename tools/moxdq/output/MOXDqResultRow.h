#pragma once
#include <string>
#include "MOXIDesignQualityResult.h"

// What list and latest show of one result, read through its interface.
struct MOXDqResultRow {
  std::string name;
  std::string revision;
  std::string title;
  std::string owner;
  std::string created;   // "2026-12-22 13:05:09 UTC", empty when the server gave no date
  std::string createdIso;  // "2026-12-22T13:05:09Z", empty when the server gave no date
  std::string profile;   // the profile's weak reference
  std::string profileName;  // its name in the session, empty when the session does not know it

  static MOXDqResultRow From(const MOXIDesignQualityResult_var& iResult);
};
