/*
 * Prepares a child's environment, arguments and streams in the test process, forks it, then talks
 * to it over descriptors until it has been waited for. The setters only record what is wanted;
 * Start opens the descriptors, forks, and hands the test's ends to a MOXRunningChild, which owns
 * them from then on. ReadLine may be called repeatedly before Finish or Stop, either of which
 * reaps the child and sets mFinished, so that the destructor cannot signal a process id the system
 * has since reused. Output that ReadLine took in beyond its line waits in mPending, and Finish
 * puts it first.
 */
#include "MOXChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "MOXTiedFork.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Longest sleep of one poll in ReadLine and Finish, so a silent child cannot keep them from
// looking at their deadline.
constexpr int kPollMs = 100;

// Reads errno, so it has to be called right after the failing call.
[[noreturn]] void Fail(const std::string& iWhat) {
  throw std::runtime_error(iWhat + ": " + std::strerror(errno));
}

// The -1 makes a second call harmless and doubles as the mark of a closed stream that the loops
// below test for.
void CloseIfOpen(int& ioFd) {
  if (ioFd >= 0) ::close(ioFd);
  ioFd = -1;
}

// One read into iSink; false at the end of the output (a pseudo-terminal ends with EIO).
bool ReadSome(int iFd, std::string& iSink) {
  // An interrupted read adds nothing but still counts as true, so that the caller polls again
  // instead of closing the stream.
  char buffer[65536];
  const ssize_t got = ::read(iFd, buffer, sizeof buffer);
  if (got > 0) iSink.append(buffer, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

// The program's path: itself when it names a folder, else the first match on PATH.
std::string Resolved(const std::string& iProgram) {
  // execve does no search of its own, so the lookup happens here, before the fork.
  if (iProgram.find('/') != std::string::npos) return iProgram;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  // With "/usr/bin:/bin" the first round takes characters 0 to 7, the second starts at 9 and ends
  // at the size, 13; at becomes 14 and the loop stops. An empty entry gives a path relative to the
  // current folder.
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const fs::path candidate = fs::path(folders.substr(at, end - at)) / iProgram;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  // Not found: execve gets the bare name, and if that fails too the child exits with 127.
  return iProgram;
}

}  // namespace

// Nothing is ever written to this pipe; held children wait for its end of file. Close-on-exec
// keeps the write end out of the programs that are started, which would otherwise hold the gate
// shut.
MOXChildGate::MOXChildGate() {
  if (::pipe2(mEnds, O_CLOEXEC) != 0) Fail("pipe");
}

void MOXChildGate::Open() {
  CloseIfOpen(mEnds[1]);  // every held child's read ends
  CloseIfOpen(mEnds[0]);
}

// The kind stays Pipe but does not matter: a childEnd of 0 or more makes Start use the given ends
// and open nothing.
MOXChildProcess::Channel MOXChildProcess::Channel::Given(int iChildEnd, int iTestEnd) {
  Channel channel(Stream::Pipe);
  channel.childEnd = iChildEnd;
  channel.testEnd = iTestEnd;
  return channel;
}

MOXChildProcess::MOXChildProcess(std::string iProgram, std::vector<std::string> iArguments)
    : mProgram(std::move(iProgram)), mArguments(std::move(iArguments)) {}

fs::path MOXChildProcess::BuiltProgram(const std::string& iName) {
  const char* folder = std::getenv("MOX_BINARY_DIR");
  return fs::path(folder && *folder ? folder : MOX_BINARY_DIR) / iName;
}

MOXChildProcess& MOXChildProcess::Set(const std::string& iName, const std::string& iValue) {
  mEnvironment[iName] = iValue;
  return *this;
}

// The empty optional hides an inherited variable: Start drops inherited entries whose name is in
// the map and adds back only those with a value. The last Set or Unset of a name wins.
MOXChildProcess& MOXChildProcess::Unset(const std::string& iName) {
  mEnvironment[iName] = std::nullopt;
  return *this;
}

MOXChildProcess& MOXChildProcess::Input(Channel iChannel) {
  mStreams[0] = iChannel;
  return *this;
}

MOXChildProcess& MOXChildProcess::Output(Channel iChannel) {
  mStreams[1] = iChannel;
  return *this;
}

MOXChildProcess& MOXChildProcess::Error(Channel iChannel) {
  mStreams[2] = iChannel;
  return *this;
}

// Copies the descriptor numbers without owning them, so the gate must still exist, unopened, when
// Start runs.
MOXChildProcess& MOXChildProcess::HeldBy(const MOXChildGate& iGate) {
  mGate = iGate.mEnds[0];
  mGateOpener = iGate.mEnds[1];
  return *this;
}

MOXChildProcess& MOXChildProcess::RunOn(std::vector<int> iProcessors) {
  mProcessors = std::move(iProcessors);
  return *this;
}

// Whatever allocates memory is done before the fork, because the child may only make
// async-signal-safe calls until its exec.
MOXRunningChild MOXChildProcess::Start() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!mEnvironment.count(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : mEnvironment)
    if (value) environment.push_back(name + "=" + *value);
  // These pointers, like those in argv, point into the strings, so neither vector of strings may
  // change until the fork is done.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string program = Resolved(mProgram);
  std::vector<std::string> arguments = mArguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Each stream's two ends: [0] the child's, [1] the test's (-1 where the test keeps none).
  std::array<std::array<int, 2>, 3> ends{};
  for (int s = 0; s < 3; ++s) {
    const Channel& channel = mStreams[s];
    ends[s] = {channel.childEnd, channel.testEnd};
    // For Inherit both ends stay -1, and the child then skips the dup2 and keeps the test's own
    // stream.
    if (channel.childEnd >= 0) continue;
    if (channel.kind == Stream::Null) {
      ends[s] = {::open("/dev/null", (s == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC), -1};
      if (ends[s][0] < 0) Fail("/dev/null");
    } else if (channel.kind == Stream::Pipe) {
      int pipeEnds[2];
      if (::pipe2(pipeEnds, O_CLOEXEC) != 0) Fail("pipe");
      // Standard input: the child reads, the test writes; the outputs the other way round.
      ends[s] = s == 0 ? std::array<int, 2>{pipeEnds[0], pipeEnds[1]} : std::array<int, 2>{pipeEnds[1], pipeEnds[0]};
    }
  }
  // Comes after the loop because the child's end of standard output has to be known first.
  if (mStreams[2].kind == Stream::WithOutput && mStreams[2].childEnd < 0) ends[2] = {ends[1][0], -1};

  cpu_set_t processors;
  CPU_ZERO(&processors);
  for (int p : mProcessors) CPU_SET(p, &processors);

  // Killed when the test ends, however it ends.
  const pid_t child = MOXForkTiedToTest(SIGKILL, [&] {
    // Only calls that are safe between fork and exec from here on.
    if (!mProcessors.empty()) ::sched_setaffinity(0, sizeof processors, &processors);
    // The child inherited a copy of the write end and must close it, or its own read would never
    // see the end of file.
    if (mGate >= 0) {
      ::close(mGateOpener);
      char byte;
      while (::read(mGate, &byte, 1) < 0 && errno == EINTR) {
      }
    }
    for (int s = 0; s < 3; ++s)
      if (ends[s][0] >= 0) ::dup2(ends[s][0], s);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  });
  if (child < 0) Fail("fork");
  // The test gives up its copies of the child's ends; while it held one, reading that output would
  // never reach an end. A descriptor shared by standard output and standard error is closed once.
  for (int s = 0; s < 3; ++s)
    if (ends[s][0] >= 0 && !(s == 2 && ends[2][0] == ends[1][0])) ::close(ends[s][0]);
  return MOXRunningChild(child, ends[0][1], ends[1][1], ends[2][1]);
}

MOXRunningChild::MOXRunningChild(pid_t iPid, int iInput, int iOutput, int iError)
    : mPid(iPid), mInput(iInput), mOutput(iOutput), mError(iError) {}

// The source is left finished, without a process or descriptors, so its destructor kills and
// closes nothing.
MOXRunningChild::MOXRunningChild(MOXRunningChild&& ioOther) noexcept
    : mPid(std::exchange(ioOther.mPid, -1)),
      mInput(std::exchange(ioOther.mInput, -1)),
      mOutput(std::exchange(ioOther.mOutput, -1)),
      mError(std::exchange(ioOther.mError, -1)),
      mPending(std::move(ioOther.mPending)),
      mFinished(std::exchange(ioOther.mFinished, true)),
      mHoldInput(ioOther.mHoldInput) {}

MOXRunningChild::~MOXRunningChild() {
  if (!mFinished && mPid > 0) {
    ::kill(mPid, SIGKILL);
    while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  CloseIfOpen(mInput);
  CloseIfOpen(mOutput);
  CloseIfOpen(mError);
}

void MOXRunningChild::Signal(int iSignal) {
  if (!mFinished) ::kill(mPid, iSignal);
}

// With "a\r\nb" pending it returns "a" and keeps "b". A line cut short by the deadline is handed
// out and removed, so its rest comes as a line of its own. An empty result can also be an empty
// line.
std::string MOXRunningChild::ReadLine(std::chrono::milliseconds iPatience) {
  const auto deadline = std::chrono::steady_clock::now() + iPatience;
  while (mPending.find('\n') == std::string::npos && mOutput >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{mOutput, POLLIN, 0};
    if (::poll(&fd, 1, kPollMs) > 0 && !ReadSome(mOutput, mPending)) CloseIfOpen(mOutput);
  }
  const std::size_t end = mPending.find('\n');
  std::string line = mPending.substr(0, end);
  mPending.erase(0, end == std::string::npos ? std::string::npos : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

MOXChildRun MOXRunningChild::Finish(const std::string& iInput) {
  MOXChildRun run;
  run.out = std::move(mPending);
  mPending.clear();
  std::size_t written = 0;
  // A terminal stays open until the exit; a pipe closes once its input is written.
  bool writing = !iInput.empty() && mInput >= 0;
  // Without input the child sees the end of its standard input at once.
  if (!writing && !mHoldInput) CloseIfOpen(mInput);
  std::array<int*, 2> readers{&mOutput, &mError};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  bool killed = false;
  ::signal(SIGPIPE, SIG_IGN);
  while (mOutput >= 0 || mError >= 0) {
    // poll skips negative descriptors, so closed streams and finished input drop out while the
    // indexes stay fixed.
    std::array<pollfd, 3> fds{{{mOutput, POLLIN, 0}, {mError, POLLIN, 0}, {writing ? mInput : -1, POLLOUT, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), kPollMs);
    // The signal goes out once; the loop then goes on to collect what the pipes still hold.
    if (ready == 0 && !killed && std::chrono::steady_clock::now() >= deadline) {
      ::kill(mPid, SIGKILL);
      killed = true;
    }
    for (std::size_t i = 0; i < readers.size(); ++i)
      if (*readers[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadSome(*readers[i], *sinks[i]))
        CloseIfOpen(*readers[i]);
    if (mInput >= 0 && writing && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = ::write(mInput, iInput.data() + written, iInput.size() - written);
      if (sent > 0) written += static_cast<std::size_t>(sent);
      // SIGPIPE is ignored, so a child that stopped reading shows up as a failed write, which ends
      // the feeding but not the test.
      writing = sent >= 0 && written < iInput.size();
      if (!writing && !mHoldInput) CloseIfOpen(mInput);
    }
  }
  CloseIfOpen(mInput);
  int status = 0;
  while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  mFinished = true;
  // Exit status 3 gives 3; a child ended by SIGKILL, signal 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

int MOXRunningChild::Stop(int iSignal, std::chrono::milliseconds iPatience) {
  if (mFinished || mPid <= 0) return -1;
  ::kill(mPid, iSignal);
  const auto deadline = std::chrono::steady_clock::now() + iPatience;
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(mPid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    // Waits for the exit, or for output that nobody reads any more to drain.
    pollfd fds[2] = {{mOutput, POLLIN, 0}, {mError, POLLIN, 0}};
    // Also serves as the pause between two looks at the child: with both outputs closed it just
    // sleeps 10 ms.
    if (::poll(fds, 2, 10) > 0) {
      // Thrown away; reading it lets a child that is blocked on a full pipe go on to its exit.
      std::string ignored;
      for (pollfd& fd : fds)
        if (fd.fd >= 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) && !ReadSome(fd.fd, ignored)) {
          if (fd.fd == mOutput) CloseIfOpen(mOutput);
          else CloseIfOpen(mError);
        }
    }
  }
  mFinished = true;
  CloseIfOpen(mInput);
  CloseIfOpen(mOutput);
  CloseIfOpen(mError);
  // Death by a signal gives -1 here, unlike in Finish. ended is still 0 when the patience ran out,
  // and the child is then killed and reaped below.
  if (ended == mPid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::kill(mPid, SIGKILL);
  while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  return -1;
}
