#include <exception>
#include <iostream>

#include "MOXDqCommandLine.h"
#include "MOXDqCommands.h"
#include "MOXDqEscape.h"
#include "MOXDqFailure.h"
#include "MOXNullHandleError.h"

int main(int argc, char** argv) {
  MOXDqOptions options;
  if (const auto stop = MOXDqCommandLine::Parse(argc, argv, options, std::cout, std::cerr)) return *stop;
  try {
    MOXDqCommands commands(std::cout);
    return commands.Run(options);
  } catch (const MOXDqFailure& failure) {
    std::cout.flush();
    std::cerr << "moxdq: " << MOXDqEscape::ForTerminal(failure.what()) << "\n";
    return failure.ExitCode();
  } catch (const MOXNullHandleError& error) {
    std::cout.flush();
    std::cerr << "moxdq: the library called through a null handle: " << MOXDqEscape::ForTerminal(error.what()) << "\n";
    return MOXDqFailure::kOperationFailed;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "moxdq: " << MOXDqEscape::ForTerminal(error.what()) << "\n";
    return MOXDqFailure::kOperationFailed;
  }
}
