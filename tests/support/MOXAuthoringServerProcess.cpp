#include "MOXAuthoringServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int kStartMs = 30000;
constexpr int kStopMs = 30000;

std::string ProgramPath() {
  const char* folder = std::getenv("MOX_BINARY_DIR");
#ifdef MOX_BINARY_DIR
  if (!folder || !*folder) folder = MOX_BINARY_DIR;
#endif
  return std::string(folder ? folder : ".") + "/moxdq-authoring-server";
}
}  // namespace

MOXAuthoringServerProcess::MOXAuthoringServerProcess(std::string iDatabasePath)
    : mDatabasePath(std::move(iDatabasePath)) {}

MOXAuthoringServerProcess::~MOXAuthoringServerProcess() {
  if (mChild > 0) Stop(SIGKILL);
}

bool MOXAuthoringServerProcess::Start(std::string& oError) {
  if (mChild > 0) return true;
  int out[2];
  if (::pipe(out) != 0) {
    oError = "no pipe";
    return false;
  }
  const std::string program = ProgramPath();
  const pid_t child = ::fork();
  if (child < 0) {
    oError = "cannot fork";
    return false;
  }
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(program.c_str(), program.c_str(), "--host", "127.0.0.1", "-p", "0", "-d", mDatabasePath.c_str(), "-q",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  mChild = child;
  // The first line says where it listens.
  std::string line;
  for (int waited = 0; waited < kStartMs && line.find('\n') == std::string::npos;) {
    pollfd polled{out[0], POLLIN, 0};
    if (::poll(&polled, 1, 100) == 0) {
      waited += 100;
      continue;
    }
    char chunk[256];
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  const std::string prefix = "listening on ";
  const std::size_t at = line.find(prefix);
  const std::size_t end = line.find('\n');
  if (at == std::string::npos || end == std::string::npos) {
    oError = "no \"listening on\" line from " + program + ": " + line;
    Stop(SIGKILL);
    return false;
  }
  mUrl = line.substr(at + prefix.size(), end - at - prefix.size());
  return true;
}

int MOXAuthoringServerProcess::Stop(int iSignal) {
  if (mChild <= 0) return -1;
  ::kill(mChild, iSignal);
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < kStopMs && (ended = ::waitpid(mChild, &status, WNOHANG)) == 0; waited += 10) {
    ::usleep(10000);
  }
  if (ended == 0) {
    ::kill(mChild, SIGKILL);
    ::waitpid(mChild, &status, 0);
    mChild = -1;
    return -1;
  }
  mChild = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
