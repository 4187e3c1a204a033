// moxdq report --output: a regular file is replaced whole, with its mode, through a temporary file that
// nothing planted can redirect and that no failure or interruption leaves behind; a device or a FIFO
// is written where it is, never replaced by a file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MOXDqChild.h"
#include "MOXDqExamples.h"
#include "MOXDqProcess.h"
#include "MOXDqReportTest.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& iPath, const std::string& iText) {
  std::ofstream out(iPath, std::ios::binary);
  out << iText;
}

// The names in iFolder other than iKept.
std::vector<std::string> Others(const fs::path& iFolder, const std::vector<std::string>& iKept) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(iFolder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(iKept.begin(), iKept.end(), name) == iKept.end()) others.push_back(name);
  }
  return others;
}

class MoxdqOutputFile : public MOXDqReportTest {
 protected:
  void SetUp() override {
    MOXDqReportTest::SetUp();
    if (IsSkipped()) return;
    name = CreateOnGearbox();
  }
  std::vector<std::string> Report(const fs::path& iOutput, const std::string& iFormat = "text") const {
    return {"report", name, "--on", kGearbox, "--format", iFormat, "--output", iOutput.string()};
  }

  std::string name;
  MOXDqScratch scratch;
};

struct DeviceCase {
  const char* what;
  unsigned minor;  // of the memory devices (major 1)
  int exitCode;
  const char* says;
};

TEST_F(MoxdqOutputFile, WritesIntoADeviceWithoutReplacingIt) {
  const DeviceCase cases[] = {
      {"a copy of /dev/null", 3, 0, "wrote the text report"},
      // What the system said about the write, not about a file moxdq might have made beside it.
      {"a copy of /dev/full", 7, 1, "No space left on device"},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path node = scratch.Path() / ("device-" + std::to_string(c.minor));
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
      GTEST_SKIP() << "cannot make a device node here (mknod: " << std::strerror(errno) << ")";
    if (const int probe = ::open(node.c_str(), O_WRONLY); probe >= 0) {
      ::close(probe);
    } else {
      GTEST_SKIP() << "device nodes cannot be opened in " << scratch.Path() << " (" << std::strerror(errno) << ")";
    }
    const MOXDqRun run = Moxdq(Report(node)).Run();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    struct stat after {};
    ASSERT_EQ(::lstat(node.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the node was replaced";
    EXPECT_EQ(after.st_rdev, makedev(1, c.minor));
    EXPECT_EQ(Others(scratch.Path(), {"device-3", "device-7"}), std::vector<std::string>());
  }
}

TEST_F(MoxdqOutputFile, WritesIntoAFifoAsItIs) {
  const fs::path fifo = scratch.Path() / "report.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Held open for reading and writing, so that moxdq's open does not wait for a reader; the text
  // report fits in the pipe's buffer.
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  const MOXDqRun run = Moxdq(Report(fifo)).Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string got;
  char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_NE(got.find("GBX-1000 Gearbox"), std::string::npos) << got.substr(0, 400);
  struct stat after {};
  ASSERT_EQ(::lstat(fifo.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(Others(scratch.Path(), {"report.fifo"}), std::vector<std::string>());
}

TEST_F(MoxdqOutputFile, KeepsTheModeOfTheFileItReplaces) {
  for (const mode_t mode : {mode_t{0400}, mode_t{0640}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    const fs::path file = scratch.Path() / "report.txt";
    WriteFile(file, "earlier report");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    const MOXDqRun run = Moxdq(Report(file)).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_NE(MOXDqReadFile(file).find("GBX-1000 Gearbox"), std::string::npos);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    fs::remove(file);
  }
}

// A temporary name that can be guessed can be taken first: links planted at the names the next
// process ids would give must neither be followed nor become the report.
TEST_F(MoxdqOutputFile, FollowsNoLinkPlantedBesideTheTarget) {
  const fs::path victim = scratch.Path() / "victim";
  WriteFile(victim, "not moxdq's");
  const fs::path file = scratch.Path() / "report.txt";
  pid_t next = 0;
  std::ifstream("/proc/sys/kernel/ns_last_pid") >> next;
  for (pid_t pid = next + 1; pid <= next + 2000; ++pid)
    fs::create_symlink(victim, scratch.Path() / ("report.txt.partial-" + std::to_string(pid)));
  const MOXDqRun run = Moxdq(Report(file)).Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(MOXDqReadFile(victim), "not moxdq's");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_NE(MOXDqReadFile(file).find("GBX-1000 Gearbox"), std::string::npos);
}

// A server that takes connections and never answers: moxdq waits with its output file open.
class SilentServer {
 public:
  SilentServer() {
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (mSocket < 0 || ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(mSocket, 16) != 0 ||
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    mUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~SilentServer() {
    if (mSocket >= 0) ::close(mSocket);
  }
  const std::string& Url() const { return mUrl; }

 private:
  int mSocket = -1;
  std::string mUrl;
};

TEST_F(MoxdqOutputFile, LeavesNoTemporaryFileWhenInterrupted) {
  SilentServer silent;
  ASSERT_FALSE(silent.Url().empty());
  const fs::path file = scratch.Path() / "report.txt";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    WriteFile(file, "earlier report");
    std::vector<std::string> arguments{"--url", silent.Url(), "--session", MOXDqExamples::Session().string()};
    for (const std::string& argument : Report(file)) arguments.push_back(argument);
    const std::unique_ptr<MOXDqChild> child = MOXDqProcess(arguments).Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Others(scratch.Path(), {"report.txt"}).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(Others(scratch.Path(), {"report.txt"}).empty()) << "no file was opened to write to";
    child->Signal(signal);
    const MOXDqRun run = child->Finish();
    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    EXPECT_EQ(Others(scratch.Path(), {"report.txt"}), std::vector<std::string>());
    EXPECT_EQ(MOXDqReadFile(file), "earlier report");
  }
}

// Over the file size limit a write fails (moxdq says so) instead of SIGXFSZ ending it half-way.
TEST_F(MoxdqOutputFile, SaysAndCleansUpWhenTheFileSizeLimitIsReached) {
  const fs::path file = scratch.Path() / "report.html";
  WriteFile(file, "earlier report");
  std::vector<std::string> arguments{"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", MOXDqProcess::Binary().string(),
                                     "--url", server.Url(), "--session", MOXDqExamples::Session().string()};
  for (const std::string& argument : Report(file, "html")) arguments.push_back(argument);
  const MOXDqScratch data;
  const MOXChildRun run = MOXChildProcess("/bin/sh", arguments).Set("XDG_DATA_HOME", data.Path().string()).Run();
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
  EXPECT_EQ(Others(scratch.Path(), {"report.html"}), std::vector<std::string>());
  EXPECT_EQ(MOXDqReadFile(file), "earlier report");
}

}  // namespace
