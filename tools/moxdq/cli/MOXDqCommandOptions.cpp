#include "MOXDqCommandOptions.h"

#include <CLI/CLI.hpp>

void MOXDqCommandOptions::DeclareResult(CLI::App& ioCommand, Result& oResult) {
  ioCommand.add_option("RESULT", oResult.name, "the result's name")->required();
  ioCommand.add_option("--revision", oResult.revision, "the result's revision")->capture_default_str();
}

void MOXDqCommandOptions::DeclareAttachedTo(CLI::App& ioCommand, std::string& oObject) {
  ioCommand
      .add_option("--on", oObject,
                  std::string("the object the result is attached to, where it is fetched from: ") + kObjectHelp)
      ->required();
}
