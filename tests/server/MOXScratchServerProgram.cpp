/*
 * Runs the server program over a database in a scratch folder and inspects it from outside. The
 * constructor makes the folder, starts the process and takes the port from its URL; a failure
 * leaves the port at 0 and the reason in mError.
 */
#include "MOXScratchServerProgram.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

MOXScratchServerProgram::MOXScratchServerProgram(std::vector<std::string> iOptions) {
  if (mFolder.Path().empty()) {
    mError = "cannot make a scratch folder";
    return;
  }
  mProcess = std::make_unique<MOXAuthoringServerProcess>(DatabasePath(), std::move(iOptions));
  if (!mProcess->Start(mError)) return;
  const std::string url = mProcess->Url();
  mPort = std::atoi(url.c_str() + url.rfind(':') + 1);
}

// The process ends before its folder goes.
MOXScratchServerProgram::~MOXScratchServerProgram() { mProcess.reset(); }

int MOXScratchServerProgram::OpenDescriptors() const {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(Pid()) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    // Each entry of the fd folder is one open descriptor.
    ++count;
  }
  return error ? -1 : count;
}

int MOXScratchServerProgram::Stop() { return mProcess ? mProcess->Stop(SIGTERM) : -1; }
