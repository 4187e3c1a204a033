#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include "MOXResult.h"

// What ends a command early: the one line for the user and the exit code that goes with it.
// Usage errors (the command line, or input the user named: files, objects, profiles, settings) exit 2
// and reach the server never; a failed operation exits 1, with the result code when one came back.
class MOXDqFailure : public std::runtime_error {
 public:
  static constexpr int kOperationFailed = 1;
  static constexpr int kUsage = 2;
  // gate: a condition of the quality gate does not hold (the command itself succeeded).
  static constexpr int kGateFailed = 3;

  MOXDqFailure(int iExitCode, const std::string& iMessage, std::optional<MOXResult> iResult = std::nullopt)
      : std::runtime_error(iMessage), mExitCode(iExitCode), mResult(iResult) {}

  static MOXDqFailure Usage(const std::string& iMessage) { return {kUsage, iMessage}; }
  static MOXDqFailure Operation(const std::string& iMessage, std::optional<MOXResult> iResult = std::nullopt) {
    return {kOperationFailed, iMessage, iResult};
  }

  int ExitCode() const noexcept { return mExitCode; }
  const std::optional<MOXResult>& Result() const noexcept { return mResult; }

 private:
  int mExitCode;
  std::optional<MOXResult> mResult;
};
