/*
 * Prepares and starts one child program for a test. The setters record environment, input and
 * terminal choices; Start applies the terminal choices to a copy of the stored child, and Run is
 * Start followed by Finish with the recorded text. A failed system call becomes an exception
 * carrying the errno text.
 */
#include "MOXDqProcess.h"

#include "MOXDqChild.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

void Fail(const char* iWhat) { throw std::runtime_error(std::string(iWhat) + ": " + std::strerror(errno)); }

// A pseudo-terminal: the child gets the terminal, the test keeps the controlling side.
MOXChildProcess::Channel Terminal() {
  int controller = -1, terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr)) Fail("openpty");
  // Close-on-exec keeps both ends out of any program started meanwhile; an inherited copy of the
  // terminal side would delay the hang-up seen on the controlling side.
  fcntl(controller, F_SETFD, FD_CLOEXEC);
  fcntl(terminal, F_SETFD, FD_CLOEXEC);
  return MOXChildProcess::Channel::Given(terminal, controller);
}

}  // namespace

MOXDqScratch::MOXDqScratch() : MOXTestScratch("moxdq-test") {
  if (Path().empty()) Fail("mkdtemp");
}

MOXDqProcess::MOXDqProcess(std::vector<std::string> iArguments, std::string iProgram)
    : mChild(Binary(iProgram).string(), std::move(iArguments)) {
  for (const char* name : {"Url", "MOXDQ_SECURITY_CONTEXT", "NO_COLOR", "MOX_TRACE", "XDG_DATA_HOME"}) Unset(name);
}

fs::path MOXDqProcess::Binary(const std::string& iProgram) { return MOXChildProcess::BuiltProgram(iProgram); }

MOXDqProcess& MOXDqProcess::Set(const std::string& iName, const std::string& iValue) {
  mChild.Set(iName, iValue);
  // Even an empty value counts as the test's own choice; only Unset brings the scratch folder
  // back, so a run never starts with XDG_DATA_HOME simply absent.
  if (iName == "XDG_DATA_HOME") mScratchData = false;
  return *this;
}

MOXDqProcess& MOXDqProcess::Unset(const std::string& iName) {
  mChild.Unset(iName);
  if (iName == "XDG_DATA_HOME") mScratchData = true;
  return *this;
}

std::string MOXDqProcess::WhyNoTerminal() {
  int controller = -1, terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
    return std::string("no pseudo-terminal can be opened here (openpty: ") + std::strerror(errno) + ")";
  close(controller);
  close(terminal);
  return {};
}

MOXDqRun MOXDqProcess::Run() { return Start()->Finish(mInput); }

std::unique_ptr<MOXDqChild> MOXDqProcess::Start() {
  MOXChildProcess child = mChild;
  // A run that names no data folder of its own gets a scratch one, so no test touches the real one.
  std::unique_ptr<MOXDqScratch> data;
  // Each Start makes a new folder, so two runs of one object share no data; ownership passes to
  // the returned MOXDqChild.
  if (mScratchData) {
    data = std::make_unique<MOXDqScratch>();
    child.Set("XDG_DATA_HOME", data->Path().string());
  }
  if (mInputTerminal) child.Input(Terminal());
  if (mTerminal) child.Output(Terminal());
  if (mErrorTerminal) child.Error(Terminal());
  auto started = std::make_unique<MOXDqChild>(child.Start(), std::move(data));
  if (mInputTerminal) started->HoldInputOpen();
  return started;
}
