#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "MOXTestSupport.h"
#include "MOXTrace.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

TEST(Trace, CaptureRecordsTheExactLinesInOrder) {
  MOXTrace trace("MOXTestCaptured", "Traces  for  tests", 0, "STDERR", 1024);
  EXPECT_FALSE(trace.IsActive());
  trace.TraPutLN("before the capture");
  {
    MOXTraceCapture capture("MOXTestCaptured");
    EXPECT_TRUE(trace.IsActive());
    trace.TraPutLN("[D] MOXTest - first ");
    trace.TraPutLN(MOXUnicodeString("[D] MOXTest - second ") + "value");
    trace.TraPutLN("");
    trace.TraPutLN(static_cast<const char*>(nullptr));
    EXPECT_EQ(capture.Lines(), (Lines{"[D] MOXTest - first ", "[D] MOXTest - second value", "", ""}));
    capture.Clear();
    trace.TraPutLN("after clear");
    EXPECT_EQ(capture.Lines(), Lines{"after clear"});
  }
  EXPECT_FALSE(trace.IsActive());
}

TEST(Trace, CapturesSeeOnlyTheirOwnChannel) {
  MOXTrace mine("MOXTestMine", "", 0, "STDERR", 1024);
  MOXTrace other("MOXTestOtherChannel", "", 0, "STDERR", 1024);
  MOXTraceCapture first("MOXTestMine");
  mine.TraPutLN("one");
  MOXTraceCapture second("MOXTestMine");
  other.TraPutLN("elsewhere");
  mine.TraPutLN("two");
  EXPECT_EQ(first.Lines(), (Lines{"one", "two"}));
  EXPECT_EQ(second.Lines(), Lines{"two"});
}

TEST(Trace, ChannelsOfTheSameNameShareTheirState) {
  MOXTrace a("MOXTestShared", "first", 0, "STDERR", 1024);
  MOXTraceCapture capture("MOXTestShared");
  {
    MOXTrace b("MOXTestShared", "second", 0, "STDERR", 1024);
    EXPECT_TRUE(b.IsActive());
    b.TraPutLN("from b");
    EXPECT_STREQ(b.GetDescription(), "second");
  }
  a.TraPutLN("from a");
  EXPECT_STREQ(a.GetName(), "MOXTestShared");
  EXPECT_STREQ(a.GetDescription(), "first");
  EXPECT_EQ(capture.Lines(), (Lines{"from b", "from a"}));
}

TEST(Trace, SetEnabledSwitchesTheChannelOnAndOff) {
  MOXTrace trace("MOXTestSwitched", "", 0, "STDERR", 1024);
  EXPECT_FALSE(trace.IsActive());
  MOXTrace::SetEnabled("MOXTestSwitched", true);
  EXPECT_TRUE(trace.IsActive());
  MOXTraceCapture capture("MOXTestSwitched");
  MOXTrace::SetEnabled("MOXTestSwitched", false);
  EXPECT_TRUE(trace.IsActive()) << "a live capture keeps the channel active";
  trace.TraPutLN("captured only");
  EXPECT_EQ(capture.Lines(), Lines{"captured only"});
}

TEST(Trace, LinesFromManyThreadsArriveWhole) {
  MOXTrace trace("MOXTestThreads", "", 0, "STDERR", 1024);
  MOXTraceCapture capture("MOXTestThreads");
  constexpr int kThreads = 8, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&trace, t] {
      const std::string line = "thread " + std::to_string(t) + " " + std::string(100, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) trace.TraPutLN(line.c_str());
    });
  for (std::thread& thread : threads) thread.join();
  const Lines lines = capture.Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    ASSERT_GE(line.size(), 9u);
    const int t = line[7] - '0';
    EXPECT_EQ(line, "thread " + std::to_string(t) + " " + std::string(100, static_cast<char>('a' + t)));
  }
}

// Starts the trace child program with the given MOX_TRACE and returns what it wrote to stderr.
std::string RunChild(const char* iTraceSetting) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 1, 0);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("MOX_TRACE", 0) != 0) environment.emplace_back(*entry);
  environment.push_back(std::string("MOX_TRACE=") + iTraceSetting);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const char* folder = std::getenv("MOX_BINARY_DIR");
  std::string program = std::string(folder && *folder ? folder : MOX_BINARY_DIR) + "/mox_trace_env_child";
  char* argv[] = {program.data(), nullptr};

  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output += "\nchild failed";
  } else {
    output = "spawn failed";
  }
  close(pipeEnds[0]);
  return output;
}

TEST(Trace, EnvironmentSwitchesChannelsOnByNameOrAll) {
  struct Case {
    const char* setting;
    bool expectLines;
    bool expectEveryChannel;
  };
  const Case cases[] = {
      {"MOXTestEnvOn", true, false},
      {"MOXTestSomething, MOXTestEnvOn", true, false},
      {"all", true, true},
      {"MOXTestSomething", false, false},
      {"MOXTestEnvO", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    const std::string output = RunChild(c.setting);
    EXPECT_EQ(output.find("child failed"), std::string::npos) << c.setting << "\n" << output.substr(0, 500);
    EXPECT_EQ(output.find("spawn failed"), std::string::npos) << c.setting;
    std::istringstream stream(output);
    std::string line;
    int whole = 0;
    while (std::getline(stream, line)) {
      if (line.rfind("env line ", 0) != 0) continue;
      const int t = line[9] - '0';
      EXPECT_EQ(line, "env line " + std::to_string(t) + " " + std::string(2000, static_cast<char>('a' + t)))
          << "a line was broken up";
      ++whole;
    }
    EXPECT_EQ(output.find("must not appear") != std::string::npos, c.expectEveryChannel) << c.setting;
    EXPECT_EQ(output.find("captured, not written\n") != std::string::npos, c.expectEveryChannel) << c.setting;
    EXPECT_NE(output.find("switched on by the program\n"), std::string::npos) << c.setting;
    EXPECT_EQ(whole, c.expectLines ? 200 : 0) << c.setting;
  }
}

}  // namespace
