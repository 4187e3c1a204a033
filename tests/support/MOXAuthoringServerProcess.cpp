/*
 * Runs the reference server as a child process and learns its address from what it prints. Start
 * launches the program and waits for the line that names the URL; Stop ends the child and drops
 * the handle, after which Start can launch another.
 */
#include "MOXAuthoringServerProcess.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {
constexpr std::chrono::seconds kStart{30};
constexpr std::chrono::seconds kStop{30};
}  // namespace

MOXAuthoringServerProcess::MOXAuthoringServerProcess(std::string iDatabasePath, std::vector<std::string> iOptions)
    : mDatabasePath(std::move(iDatabasePath)), mOptions(std::move(iOptions)) {}

MOXAuthoringServerProcess::~MOXAuthoringServerProcess() = default;  // the child is killed with its handle

bool MOXAuthoringServerProcess::Start(std::string& oError) {
  if (mChild) return true;
  const std::string program = MOXChildProcess::BuiltProgram("moxdq-authoring-server").string();
  std::vector<std::string> arguments = {"--host", "127.0.0.1", "-p", "0", "-d", mDatabasePath};
  arguments.insert(arguments.end(), mOptions.begin(), mOptions.end());
  // Without "-q" the request log is wanted, so standard error joins the output that ReadLine
  // reads.
  const bool logs = std::find(mOptions.begin(), mOptions.end(), "-q") == mOptions.end();
  try {
    // What it says on standard error (a sanitizer's report) goes where the test's own goes, unless
    // the test reads the request log there.
    mChild = std::make_unique<MOXRunningChild>(
        MOXChildProcess(program, arguments)
            .Input(MOXChildProcess::Stream::Inherit)
            .Error(logs ? MOXChildProcess::Stream::WithOutput : MOXChildProcess::Stream::Inherit)
            .Start());
  } catch (const std::exception& iError) {
    oError = iError.what();
    return false;
  }
  // The first line says where it listens.
  const std::string line = mChild->ReadLine(kStart);
  const std::string prefix = "listening on ";
  const std::size_t at = line.find(prefix);
  // Silence, an early exit or another message all end here; the child is killed so that a failed
  // Start leaves none behind.
  if (at == std::string::npos) {
    oError = "no \"listening on\" line from " + program + ": " + line;
    Stop(SIGKILL);
    return false;
  }
  mUrl = line.substr(at + prefix.size());
  return true;
}

std::string MOXAuthoringServerProcess::ReadLine(std::chrono::milliseconds iPatience) {
  return mChild ? mChild->ReadLine(iPatience) : std::string();
}

int MOXAuthoringServerProcess::Stop(int iSignal) {
  // With no child there is no exit status, hence -1.
  if (!mChild) return -1;
  const int status = mChild->Stop(iSignal, kStop);
  mChild.reset();
  return status;
}
