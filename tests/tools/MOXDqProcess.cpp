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

extern char** environ;

namespace fs = std::filesystem;

namespace {

void Fail(const char* iWhat) { throw std::runtime_error(std::string(iWhat) + ": " + std::strerror(errno)); }

// A pipe (oEnds[0] reads, oEnds[1] writes), or a pseudo-terminal when iTerminal (oEnds[0] the
// controlling side, oEnds[1] the terminal the child gets).
void Channel(bool iTerminal, int oEnds[2]) {
  if (!iTerminal) {
    if (pipe2(oEnds, O_CLOEXEC)) Fail("pipe");
    return;
  }
  if (openpty(&oEnds[0], &oEnds[1], nullptr, nullptr, nullptr)) Fail("openpty");
  fcntl(oEnds[0], F_SETFD, FD_CLOEXEC);
  fcntl(oEnds[1], F_SETFD, FD_CLOEXEC);
}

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

MOXDqProcess::MOXDqProcess(std::vector<std::string> iArguments, std::string iProgram)
    : mArguments(std::move(iArguments)), mProgram(std::move(iProgram)) {
  for (const char* name : {"Url", "MOXDQ_SECURITY_CONTEXT", "NO_COLOR", "MOX_TRACE", "XDG_DATA_HOME"}) Unset(name);
}

fs::path MOXDqProcess::Binary(const std::string& iProgram) {
  const char* folder = std::getenv("MOX_BINARY_DIR");
  return fs::path(folder && *folder ? folder : MOX_BINARY_DIR) / iProgram;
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

MOXDqProcess& MOXDqProcess::InputOnTerminal() {
  mInputTerminal = true;
  return *this;
}

MOXDqProcess& MOXDqProcess::ErrorOnTerminal() {
  mErrorTerminal = true;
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
  // A run that names no data folder of its own gets a scratch one, so no test touches the real one.
  std::unique_ptr<MOXDqScratch> data;
  std::map<std::string, std::optional<std::string>> overrides = mEnvironment;
  if (!overrides["XDG_DATA_HOME"]) {
    data = std::make_unique<MOXDqScratch>();
    overrides["XDG_DATA_HOME"] = data->Path().string();
  }

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!overrides.count(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : overrides)
    if (value) environment.push_back(name + "=" + *value);

  std::vector<std::string> arguments = mArguments;
  const std::string binary = Binary(mProgram).string();
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  Channel(mInputTerminal, in);
  Channel(mTerminal, out);
  Channel(mErrorTerminal, err);
  // The child reads standard input from in[0]; on a pseudo-terminal that is the terminal side, in[1].
  if (mInputTerminal) std::swap(in[0], in[1]);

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
  auto started = std::make_unique<MOXDqChild>(child, in[1], out[0], err[0], std::move(data));
  if (mInputTerminal) started->HoldInputOpen();
  return started;
}
