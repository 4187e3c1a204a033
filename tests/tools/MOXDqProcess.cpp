#include "MOXDqProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A child that hangs is killed after this long, so that a broken build cannot stall the suite.
constexpr int kRunLimitMs = 120'000;
constexpr int kPollMs = 100;

void Fail(const char* iWhat) { throw std::runtime_error(std::string(iWhat) + ": " + std::strerror(errno)); }

}  // namespace

MOXDqScratch::MOXDqScratch() {
  std::string pattern = (fs::temp_directory_path() / "moxdq-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp");
  mPath = pattern;
}

MOXDqScratch::~MOXDqScratch() {
  std::error_code error;
  fs::remove_all(mPath, error);
}

MOXDqProcess::MOXDqProcess(std::vector<std::string> iArguments) : mArguments(std::move(iArguments)) {
  for (const char* name : {"Url", "MOXDQ_SECURITY_CONTEXT", "NO_COLOR", "MOX_TRACE", "XDG_DATA_HOME"}) Unset(name);
}

fs::path MOXDqProcess::Binary() {
  const char* folder = std::getenv("MOX_BINARY_DIR");
  return fs::path(folder && *folder ? folder : MOX_BINARY_DIR) / "moxdq";
}

MOXDqProcess& MOXDqProcess::Set(const std::string& iName, const std::string& iValue) {
  mEnvironment[iName] = iValue;
  return *this;
}

MOXDqProcess& MOXDqProcess::Unset(const std::string& iName) {
  mEnvironment[iName] = std::nullopt;
  return *this;
}

MOXDqProcess& MOXDqProcess::Input(std::string iText) {
  mInput = std::move(iText);
  return *this;
}

MOXDqProcess& MOXDqProcess::OnTerminal() {
  mTerminal = true;
  return *this;
}

MOXDqRun MOXDqProcess::Run() {
  // A run that names no data folder of its own gets a scratch one, so no test touches the real one.
  std::optional<MOXDqScratch> data;
  if (!mEnvironment["XDG_DATA_HOME"]) {
    data.emplace();
    mEnvironment["XDG_DATA_HOME"] = data->Path().string();
  }

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (!mEnvironment.count(name)) environment.push_back(text);
  }
  for (const auto& [name, value] : mEnvironment)
    if (value) environment.push_back(name + "=" + *value);

  std::vector<char*> argv;
  const std::string binary = Binary().string();
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (std::string& argument : mArguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) Fail("pipe");
  int terminal = -1;
  if (mTerminal) {
    int follower = -1;
    if (openpty(&terminal, &follower, nullptr, nullptr, nullptr)) Fail("openpty");
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(follower, F_SETFD, FD_CLOEXEC);
    out[0] = terminal;
    out[1] = follower;
  } else if (pipe2(out, O_CLOEXEC)) {
    Fail("pipe");
  }

  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);

  MOXDqRun run;
  std::size_t written = 0;
  int input = in[1];
  if (mInput.empty()) {
    close(input);
    input = -1;
  }
  std::array<int, 2> readers{out[0], err[0]};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  int waited = 0;
  bool killed = false;
  signal(SIGPIPE, SIG_IGN);
  while (readers[0] >= 0 || readers[1] >= 0) {
    std::array<pollfd, 3> fds{{{readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}, {input, POLLOUT, 0}}};
    const int ready = poll(fds.data(), fds.size(), kPollMs);
    if (ready < 0 && errno != EINTR) Fail("poll");
    if (ready == 0 && (waited += kPollMs) >= kRunLimitMs && !killed) {
      kill(child, SIGKILL);
      killed = true;
    }
    for (std::size_t i = 0; i < readers.size(); ++i) {
      if (readers[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(readers[i], buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // A pseudo-terminal reports EIO once the child has closed its side.
        close(readers[i]);
        readers[i] = -1;
      }
    }
    if (input >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = write(input, mInput.data() + written, mInput.size() - written);
      if (sent > 0) written += static_cast<std::size_t>(sent);
      if (sent < 0 || written == mInput.size()) {
        close(input);
        input = -1;
      }
    }
  }
  if (input >= 0) close(input);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
