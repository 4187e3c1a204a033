/*
 * Builds the command table by including MOXDqCommandList.def twice, first to declare each
 * command's function, then to collect the address of the descriptor it returns.
 */
#include "MOXDqCommandTable.h"

#define MOXDQ_COMMAND(Name) const MOXDqCommand& MOXDq##Name##Command();
#include "MOXDqCommandList.def"
#undef MOXDQ_COMMAND

const std::vector<const MOXDqCommand*>& MOXDqCommandTable::All() {
  // Filled on the first call, then shared.
  static const std::vector<const MOXDqCommand*> table{
#define MOXDQ_COMMAND(Name) &MOXDq##Name##Command(),
#include "MOXDqCommandList.def"
#undef MOXDQ_COMMAND
  };
  return table;
}

const MOXDqCommand* MOXDqCommandTable::Find(std::string_view iName) {
  for (const MOXDqCommand* command : All())
    if (iName == command->name) return command;
  return nullptr;
}
