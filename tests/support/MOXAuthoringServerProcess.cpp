#include "MOXAuthoringServerProcess.h"

#include <signal.h>

#include <chrono>
#include <string>

namespace {
constexpr std::chrono::seconds kStart{30};
constexpr std::chrono::seconds kStop{30};
}  // namespace

MOXAuthoringServerProcess::MOXAuthoringServerProcess(std::string iDatabasePath)
    : mDatabasePath(std::move(iDatabasePath)) {}

MOXAuthoringServerProcess::~MOXAuthoringServerProcess() = default;  // the child is killed with its handle

bool MOXAuthoringServerProcess::Start(std::string& oError) {
  if (mChild) return true;
  const std::string program = MOXChildProcess::BuiltProgram("moxdq-authoring-server").string();
  try {
    // What it says on standard error (a sanitizer's report) goes where the test's own goes.
    mChild = std::make_unique<MOXRunningChild>(
        MOXChildProcess(program, {"--host", "127.0.0.1", "-p", "0", "-d", mDatabasePath, "-q"})
            .Input(MOXChildProcess::Stream::Inherit)
            .Error(MOXChildProcess::Stream::Inherit)
            .Start());
  } catch (const std::exception& iError) {
    oError = iError.what();
    return false;
  }
  // The first line says where it listens.
  const std::string line = mChild->ReadLine(kStart);
  const std::string prefix = "listening on ";
  const std::size_t at = line.find(prefix);
  if (at == std::string::npos) {
    oError = "no \"listening on\" line from " + program + ": " + line;
    Stop(SIGKILL);
    return false;
  }
  mUrl = line.substr(at + prefix.size());
  return true;
}

int MOXAuthoringServerProcess::Stop(int iSignal) {
  if (!mChild) return -1;
  const int status = mChild->Stop(iSignal, kStop);
  mChild.reset();
  return status;
}
