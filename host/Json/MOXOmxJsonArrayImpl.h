/*
 * Defines the array's string list and an empty one for arrays without an Impl.
 */
#pragma once
#include <string>
#include <vector>
#include "MOXOmxJsonArray.h"

struct MOXOmxJsonArray::Impl {
  static inline const std::vector<std::string> kNone{};
  std::vector<std::string> strings;
};
