#include "MOXDqChild.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "MOXDqProcess.h"

namespace {

// A child that hangs is killed after this long, so that a broken build cannot stall the suite.
constexpr int kRunLimitMs = 120'000;
constexpr int kPollMs = 100;

void CloseIfOpen(int& ioFd) {
  if (ioFd >= 0) close(ioFd);
  ioFd = -1;
}

// One read into iSink; false at the end of the output (a pseudo-terminal ends with EIO).
bool ReadSome(int iFd, std::string& iSink) {
  char buffer[65536];
  const ssize_t got = read(iFd, buffer, sizeof buffer);
  if (got > 0) iSink.append(buffer, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace

MOXDqChild::MOXDqChild(pid_t iPid, int iInput, int iOutput, int iError, std::unique_ptr<MOXDqScratch> iScratch)
    : mPid(iPid), mInput(iInput), mOutput(iOutput), mError(iError), mScratch(std::move(iScratch)) {}

MOXDqChild::~MOXDqChild() {
  if (!mFinished) {
    kill(mPid, SIGKILL);
    while (waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  CloseIfOpen(mInput);
  CloseIfOpen(mOutput);
  CloseIfOpen(mError);
}

void MOXDqChild::Signal(int iSignal) { kill(mPid, iSignal); }

std::string MOXDqChild::ReadLine() {
  int waited = 0;
  while (mPending.find('\n') == std::string::npos && mOutput >= 0 && waited < kRunLimitMs) {
    pollfd fd{mOutput, POLLIN, 0};
    const int ready = poll(&fd, 1, kPollMs);
    if (ready == 0) waited += kPollMs;
    if (ready > 0 && !ReadSome(mOutput, mPending)) CloseIfOpen(mOutput);
  }
  const std::size_t end = mPending.find('\n');
  std::string line = mPending.substr(0, end);
  mPending.erase(0, end == std::string::npos ? std::string::npos : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

MOXDqRun MOXDqChild::Finish(const std::string& iInput) {
  MOXDqRun run;
  run.out = std::move(mPending);
  mPending.clear();
  std::size_t written = 0;
  // A terminal stays open until the exit; a pipe closes once its input is written.
  bool writing = !iInput.empty();
  if (!writing && !mHoldInput) CloseIfOpen(mInput);
  std::array<int*, 2> readers{&mOutput, &mError};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  int waited = 0;
  bool killed = false;
  signal(SIGPIPE, SIG_IGN);
  while (mOutput >= 0 || mError >= 0) {
    std::array<pollfd, 3> fds{{{mOutput, POLLIN, 0}, {mError, POLLIN, 0}, {writing ? mInput : -1, POLLOUT, 0}}};
    const int ready = poll(fds.data(), fds.size(), kPollMs);
    if (ready == 0 && (waited += kPollMs) >= kRunLimitMs && !killed) {
      kill(mPid, SIGKILL);
      killed = true;
    }
    for (std::size_t i = 0; i < readers.size(); ++i)
      if (*readers[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadSome(*readers[i], *sinks[i]))
        CloseIfOpen(*readers[i]);
    if (mInput >= 0 && writing && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = write(mInput, iInput.data() + written, iInput.size() - written);
      if (sent > 0) written += static_cast<std::size_t>(sent);
      writing = sent >= 0 && written < iInput.size();
      if (!writing && !mHoldInput) CloseIfOpen(mInput);
    }
  }
  CloseIfOpen(mInput);
  int status = 0;
  while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  mFinished = true;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
