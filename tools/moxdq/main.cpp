/*
 * Runs one command and turns its outcome into the process exit code. The arguments are parsed, the
 * global options make a context, and the parsed command runs in it; an exception caught on the way
 * is printed on the error stream.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "MOXDqCommandLine.h"
#include "MOXDqContext.h"
#include "MOXDqErrorLine.h"
#include "MOXDqFailure.h"
#include "MOXNullHandleError.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Found before the parse, which can itself throw: the error line must already know its format.
  const bool json = MOXDqCommandLine::AsksForJson(arguments);
  const auto fail = [json](const std::string& iMessage, int iExitCode, const std::optional<MOXResult>& iResult) {
    // Output written so far goes out before the error line, so the two keep their order on a
    // shared terminal.
    std::cout.flush();
    MOXDqErrorLine::Print(iMessage, iExitCode, iResult, json, std::cerr);
    return iExitCode;
  };
  try {
    const std::optional<MOXDqCommandLine::Parsed> parsed = MOXDqCommandLine::Parse(arguments, std::cout);
    if (!parsed) return 0;
    MOXDqContext context(parsed->global, std::cout);
    return parsed->run(context);
  } catch (const MOXDqFailure& failure) {
    return fail(failure.what(), failure.ExitCode(), failure.Result());
  } catch (const MOXNullHandleError& error) {
    return fail(std::string("the library called through a null handle: ") + error.what(),
                MOXDqFailure::kOperationFailed, std::nullopt);
  } catch (const std::exception& error) {
    return fail(error.what(), MOXDqFailure::kOperationFailed, std::nullopt);
  }
}
