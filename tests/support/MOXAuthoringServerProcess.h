#pragma once
// The reference server program run as a child process on 127.0.0.1, over a database file that
// outlives it, so that a test can stop it with a signal and start it again on the same data.
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "MOXChildProcess.h"

class MOXAuthoringServerProcess {
 public:
  // The program is $MOX_BINARY_DIR/moxdq-authoring-server, given iOptions after its address and
  // database; nothing runs until Start. Without "-q" its request log comes with its output (ReadLine).
  explicit MOXAuthoringServerProcess(std::string iDatabasePath, std::vector<std::string> iOptions = {"-q"});
  ~MOXAuthoringServerProcess();  // kills a child still running
  MOXAuthoringServerProcess(const MOXAuthoringServerProcess&) = delete;
  MOXAuthoringServerProcess& operator=(const MOXAuthoringServerProcess&) = delete;

  // Starts the program on a free port and waits (boundedly) for its "listening on" line. False,
  // with a reason, when it did not come up.
  bool Start(std::string& oError);
  // "http://127.0.0.1:PORT" of the running child.
  const std::string& Url() const noexcept { return mUrl; }
  // The next line the program writes after its "listening on" line; empty after iPatience.
  std::string ReadLine(std::chrono::milliseconds iPatience);
  // The child's process id while it runs, else -1.
  pid_t Pid() const noexcept { return mChild ? mChild->Pid() : -1; }
  // Sends iSignal and waits (boundedly) for the child to end. The exit status, or -1 when it had to
  // be killed or was not running.
  int Stop(int iSignal);

 private:
  std::string mDatabasePath;
  std::vector<std::string> mOptions;
  std::string mUrl;
  std::unique_ptr<MOXRunningChild> mChild;
};
