/*
 * Checks trace channels by writing lines and reading them back, either through a MOXTraceCapture
 * in this process or from the stderr of a child process. Channels are found by name: a capture,
 * SetEnabled and the MOX_TRACE variable all address a channel that way. A channel is active while
 * it is enabled or a capture of its name is alive. Since channels of one name share state, each
 * test uses names of its own.
 */
#include <sstream>
#include <string>
#include <vector>
#include "MOXChildProcess.h"
#include "MOXTestSupport.h"
#include "MOXTrace.h"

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
    // The line written before the capture began is missing, trailing blanks are kept, and a null
    // pointer is recorded as an empty line.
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
  // A capture starts empty and records from its construction on, so this one misses "one". Both
  // captures then receive "two", as neither takes lines away from the other.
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
    // This second object sees the capture that was made before it existed. Its end must not tear
    // down the state that the first object still uses, and the description belongs to each object.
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
  // Switching by name reaches an object that already exists.
  MOXTrace::SetEnabled("MOXTestSwitched", true);
  EXPECT_TRUE(trace.IsActive());
  MOXTraceCapture capture("MOXTestSwitched");
  MOXTrace::SetEnabled("MOXTestSwitched", false);
  EXPECT_TRUE(trace.IsActive()) << "a live capture keeps the channel active";
  trace.TraPutLN("captured only");
  EXPECT_EQ(capture.Lines(), Lines{"captured only"});
}

// Starts the trace child program with the given MOX_TRACE and returns what it wrote to stderr.
std::string RunChild(const char* iTraceSetting) {
  const MOXChildRun run = MOXChildProcess(MOXChildProcess::BuiltProgram("mox_trace_env_child").string())
                              .Set("MOX_TRACE", iTraceSetting)
                              .Output(MOXChildProcess::Stream::Null)
                              .Run();
  // The exit code is folded into the text as a marker, which the caller searches for, so a crashed
  // child cannot pass for a silent one.
  return run.exitCode == 0 ? run.err : run.err + "\nchild failed";
}

TEST(Trace, EnvironmentSwitchesChannelsOnByNameOrAll) {
  struct Case {
    const char* setting;
    bool expectLines;
    bool expectEveryChannel;
  };
  // Names are separated by commas, with blanks allowed after them, and must match whole:
  // MOXTestEnvO is only a prefix of the child's channel name and switches nothing on.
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
      // The digit right after "env line " tells which letter must fill the line. With 2000
      // letters, a write done in pieces would be likely to show up as a broken line.
      const int t = line[9] - '0';
      EXPECT_EQ(line, "env line " + std::to_string(t) + " " + std::string(2000, static_cast<char>('a' + t)))
          << "a line was broken up";
      ++whole;
    }
    EXPECT_EQ(output.find("must not appear") != std::string::npos, c.expectEveryChannel) << c.setting;
    EXPECT_EQ(output.find("captured, not written\n") != std::string::npos, c.expectEveryChannel) << c.setting;
    // This line is expected for every setting, even the empty one, because the child enables that
    // channel itself.
    EXPECT_NE(output.find("switched on by the program\n"), std::string::npos) << c.setting;
    EXPECT_EQ(whole, c.expectLines ? 200 : 0) << c.setting;
  }
}

}  // namespace
