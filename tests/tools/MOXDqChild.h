#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

struct MOXDqRun;
class MOXDqScratch;

// A running moxdq: its pipes, and the scratch folder it was given. Killed when dropped unfinished.
class MOXDqChild {
 public:
  MOXDqChild(pid_t iPid, int iInput, int iOutput, int iError, std::unique_ptr<MOXDqScratch> iScratch);
  ~MOXDqChild();
  MOXDqChild(const MOXDqChild&) = delete;
  MOXDqChild& operator=(const MOXDqChild&) = delete;

  // The next line of standard output without its line feed; what is left when the output ends.
  std::string ReadLine();
  void Signal(int iSignal);
  // Feeds iInput to standard input, reads both outputs to their end and waits for the exit.
  MOXDqRun Finish(const std::string& iInput);
  // Standard input is a terminal: it stays open until the exit, after any input was fed (a terminal
  // whose other side is closed is no terminal any more).
  void HoldInputOpen() { mHoldInput = true; }

 private:
  pid_t mPid;
  int mInput;
  int mOutput;
  int mError;
  std::string mPending;  // output read past the last line handed out
  std::unique_ptr<MOXDqScratch> mScratch;
  bool mFinished = false;
  bool mHoldInput = false;
};
