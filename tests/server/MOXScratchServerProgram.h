#pragma once
// The server program run as a child process over a scratch database of its own, for tests that
// look at the process itself: whether it survives, what it logs, what it holds.
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "MOXAuthoringServerProcess.h"
#include "MOXTestScratch.h"

class MOXScratchServerProgram {
 public:
  // Started at once with iOptions (see MOXAuthoringServerProcess); IsRunning tells whether it came up.
  explicit MOXScratchServerProgram(std::vector<std::string> iOptions = {"-q"});
  ~MOXScratchServerProgram();
  MOXScratchServerProgram(const MOXScratchServerProgram&) = delete;
  MOXScratchServerProgram& operator=(const MOXScratchServerProgram&) = delete;

  bool IsRunning() const { return mPort != 0; }
  const std::string& Error() const { return mError; }
  int Port() const { return mPort; }
  std::string Url() const { return mProcess ? mProcess->Url() : std::string(); }
  pid_t Pid() const { return mProcess ? mProcess->Pid() : -1; }
  // The SQLite file it serves.
  std::string DatabasePath() const { return (mFolder.Path() / "authoring.sqlite").string(); }
  std::string ReadLine(std::chrono::milliseconds iPatience) { return mProcess->ReadLine(iPatience); }
  // Descriptors the process holds open; -1 when they cannot be counted.
  int OpenDescriptors() const;
  // SIGTERM and the exit status (0: it ended as asked).
  int Stop();

 private:
  MOXTestScratch mFolder{"moxdq-program"};
  std::unique_ptr<MOXAuthoringServerProcess> mProcess;
  std::string mError;
  int mPort = 0;
};
