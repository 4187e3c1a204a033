#pragma once
#include <stdexcept>
#include <string>

// What ends a command early: the one line for the user and the exit code that goes with it.
// Usage errors (the command line, or input the user named: files, objects, profiles) exit 2 and
// reach the server never; a failed operation exits 1.
class MOXDqFailure : public std::runtime_error {
 public:
  static constexpr int kOperationFailed = 1;
  static constexpr int kUsage = 2;

  MOXDqFailure(int iExitCode, const std::string& iMessage) : std::runtime_error(iMessage), mExitCode(iExitCode) {}

  static MOXDqFailure Usage(const std::string& iMessage) { return {kUsage, iMessage}; }
  static MOXDqFailure Operation(const std::string& iMessage) { return {kOperationFailed, iMessage}; }

  int ExitCode() const noexcept { return mExitCode; }

 private:
  int mExitCode;
};
