#pragma once
#include <string_view>
#include <vector>
#include "MOXDqCommand.h"

// Every command of moxdq, in the order of commands/MOXDqCommandList.def.
class MOXDqCommandTable {
 public:
  static const std::vector<const MOXDqCommand*>& All();
  // Null when no command has that name.
  static const MOXDqCommand* Find(std::string_view iName);
};
