#pragma once
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MOXChildProcess.h"
#include "MOXTestScratch.h"

// A test case name from a sentence: every character that gtest does not take becomes '_'.
inline std::string MOXDqCaseName(std::string iWhy) {
  for (char& c : iWhy)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return iWhy;
}

class MOXDqChild;

// What a run of moxdq left behind.
using MOXDqRun = MOXChildRun;

// A scratch folder of a moxdq test; one that cannot be made throws (the test fails).
class MOXDqScratch : public MOXTestScratch {
 public:
  MOXDqScratch();
};

// Runs the moxdq program as a user would (through MOXChildProcess): its own process, its own
// environment, standard input from a text, standard output and error captured, any of them on a
// pseudo-terminal. Every run gets XDG_DATA_HOME pointed at a scratch folder
// of its own unless the test says otherwise, and none of the variables that would steer it
// (Url, MOXDQ_SECURITY_CONTEXT, NO_COLOR, MOX_TRACE) leak in from the test's environment.
class MOXDqProcess {
 public:
  // iProgram: another program of the build folder, run the same way.
  explicit MOXDqProcess(std::vector<std::string> iArguments, std::string iProgram = "moxdq");

  static std::filesystem::path Binary(const std::string& iProgram = "moxdq");

  MOXDqProcess& Set(const std::string& iName, const std::string& iValue);
  MOXDqProcess& Unset(const std::string& iName);
  MOXDqProcess& Input(std::string iText) { mInput = std::move(iText); return *this; }
  // Standard output on a pseudo-terminal instead of a pipe (standard error stays a pipe).
  MOXDqProcess& OnTerminal() { mTerminal = true; return *this; }
  // Standard input, or standard error, on a pseudo-terminal of its own.
  MOXDqProcess& InputOnTerminal() { mInputTerminal = true; return *this; }
  MOXDqProcess& ErrorOnTerminal() { mErrorTerminal = true; return *this; }
  // Why no pseudo-terminal can be opened here (containers without /dev/pts), empty when one can.
  static std::string WhyNoTerminal();

  MOXDqRun Run();
  // The program started and left running, for a test that talks to it while it runs.
  std::unique_ptr<MOXDqChild> Start();

 private:
  MOXChildProcess mChild;
  bool mScratchData = true;  // XDG_DATA_HOME: a scratch folder made for the run
  std::string mInput;
  bool mTerminal = false;
  bool mInputTerminal = false;
  bool mErrorTerminal = false;
};
