#pragma once
// The reference server program run as a child process on 127.0.0.1, over a database file that
// outlives it, so that a test can stop it with a signal and start it again on the same data.
#include <memory>
#include <string>
#include <sys/types.h>

#include "MOXChildProcess.h"

class MOXAuthoringServerProcess {
 public:
  // The program is $MOX_BINARY_DIR/moxdq-authoring-server; nothing runs until Start.
  explicit MOXAuthoringServerProcess(std::string iDatabasePath);
  ~MOXAuthoringServerProcess();  // kills a child still running
  MOXAuthoringServerProcess(const MOXAuthoringServerProcess&) = delete;
  MOXAuthoringServerProcess& operator=(const MOXAuthoringServerProcess&) = delete;

  // Starts the program on a free port and waits (boundedly) for its "listening on" line. False,
  // with a reason, when it did not come up.
  bool Start(std::string& oError);
  // "http://127.0.0.1:PORT" of the running child.
  const std::string& Url() const noexcept { return mUrl; }
  // The child's process id while it runs, else -1.
  pid_t Pid() const noexcept { return mChild ? mChild->Pid() : -1; }
  // Sends iSignal and waits (boundedly) for the child to end. The exit status, or -1 when it had to
  // be killed or was not running.
  int Stop(int iSignal);

 private:
  std::string mDatabasePath;
  std::string mUrl;
  std::unique_ptr<MOXRunningChild> mChild;
};
