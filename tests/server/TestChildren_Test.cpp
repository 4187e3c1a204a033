// The children the test support starts (a program, the reference server, HAProxy, a PostgreSQL
// cluster) end with the test process that started them when it is killed, also when the thread
// that started them ended long before: none lives on holding ctest's output pipe or a port.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MOXChildProcess.h"
#include "MOXPostgresCluster.h"
#include "MOXTestScratch.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kStarted{60};
// A SIGKILL'ed child ends at once; PostgreSQL's immediate shutdown takes a moment.
constexpr std::chrono::seconds kGoneWithin{10};

// A process as /proc tells it: its parent and when it started (which tells a reused id apart).
struct Process {
  pid_t pid = 0;
  pid_t parent = 0;
  char state = '?';
  unsigned long long started = 0;
};

std::optional<Process> Read(pid_t iPid) {
  std::ifstream in("/proc/" + std::to_string(iPid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // After the name: state, parent, then fields 5 to 21, then the start time.
  std::istringstream fields(stat.substr(close + 1));
  Process process;
  process.pid = iPid;
  fields >> process.state >> process.parent;
  std::string skipped;
  for (int field = 5; field <= 21; ++field) fields >> skipped;
  fields >> process.started;
  if (!fields) return std::nullopt;
  return process;
}

// Every process under iRoot: its children, theirs, and so on.
std::vector<Process> Descendants(pid_t iRoot) {
  std::multimap<pid_t, Process> byParent;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    if (const auto process = Read(pid)) byParent.emplace(process->parent, *process);
  }
  std::vector<Process> found;
  std::vector<pid_t> parents{iRoot};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [from, to] = byParent.equal_range(parent);
    for (auto it = from; it != to; ++it) {
      found.push_back(it->second);
      parents.push_back(it->second.pid);
    }
  }
  return found;
}

// Still running: there, not a zombie waiting for a reaper, and the same process as before.
bool Running(const Process& iProcess) {
  const auto now = Read(iProcess.pid);
  return now && now->state != 'Z' && now->state != 'X' && now->started == iProcess.started;
}

std::vector<Process> StillRunning(const std::vector<Process>& iProcesses) {
  std::vector<Process> running;
  for (const Process& process : iProcesses)
    if (Running(process)) running.push_back(process);
  return running;
}

std::string Pids(const std::vector<Process>& iProcesses) {
  std::string text;
  for (const Process& process : iProcesses) text += " " + std::to_string(process.pid);
  return text;
}

class TestChildren : public ::testing::TestWithParam<const char*> {};

TEST_P(TestChildren, EndWithTheTestProcessWhenItIsKilled) {
  const std::string kind = GetParam();
  const MOXTestScratch scratch("moxdq-children");
  ASSERT_FALSE(scratch.Path().empty());
  // Its temporary folders (HAProxy's) in the scratch folder: the killed starter removes none.
  MOXRunningChild starter = MOXChildProcess(MOXChildProcess::BuiltProgram("mox_tied_child_starter").string(),
                                            {kind, scratch.Path().string()})
                                .Set("TMPDIR", scratch.Path().string())
                                .Input(MOXChildProcess::Stream::Null)
                                .Error(MOXChildProcess::Stream::Inherit)
                                .Start();
  const std::string said = starter.ReadLine(kStarted);
  if (said.rfind("missing: ", 0) == 0 && kind == "postgres" && MOXPostgresOptional()) GTEST_SKIP() << said;
  ASSERT_EQ(said, "started");

  const std::vector<Process> children = Descendants(starter.Pid());
  ASSERT_FALSE(children.empty()) << kind << ": the starter has no child";
  // The thread that started them has ended, and they run on. Only the ones the support started:
  // theirs may come and go on their own (a PostgreSQL backend or autovacuum worker does).
  std::vector<Process> started;
  for (const Process& process : children)
    if (process.parent == starter.Pid()) started.push_back(process);
  ASSERT_FALSE(started.empty()) << kind;
  EXPECT_EQ(Pids(StillRunning(started)), Pids(started));

  EXPECT_EQ(starter.Stop(SIGKILL, kStarted), -1);
  const auto deadline = std::chrono::steady_clock::now() + kGoneWithin;
  while (!StillRunning(children).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<Process> left = StillRunning(children);
  EXPECT_TRUE(left.empty()) << kind << ": still running " << kGoneWithin.count()
                            << " s after the test process was killed:" << Pids(left);
  for (const Process& process : left) kill(process.pid, SIGKILL);
}

// Children are forked on a thread of their own, which must not hand them its own signal mask: a
// child blocks what the test thread that started it blocks, no more, no less.
TEST(TestChildren, BlockTheSignalsTheirStarterBlocks) {
  const auto blockedInChild = [] {
    const MOXChildRun run = MOXChildProcess("grep", {"^SigBlk:", "/proc/self/status"}).Input(MOXChildProcess::Stream::Null).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t digits = run.out.find_first_not_of(" \t", run.out.find(':') + 1);
    return std::stoull(run.out.substr(digits), nullptr, 16);
  };
  const unsigned long long usr1 = 1ull << (SIGUSR1 - 1);
  sigset_t usr1Only;
  sigemptyset(&usr1Only);
  sigaddset(&usr1Only, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1Only, nullptr), 0);
  EXPECT_EQ(blockedInChild() & usr1, usr1);  // the first child of the process may start the forking thread
  ASSERT_EQ(pthread_sigmask(SIG_UNBLOCK, &usr1Only, nullptr), 0);
  EXPECT_EQ(blockedInChild() & usr1, 0u);
}

INSTANTIATE_TEST_SUITE_P(EachKind, TestChildren, ::testing::Values("program", "server", "haproxy", "postgres"),
                         [](const auto& iInfo) { return std::string(iInfo.param); });

}  // namespace
