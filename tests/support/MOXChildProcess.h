#pragma once
// A program that a test runs as a child process: its arguments, its environment (the test's own
// with changes), and where its standard streams go. Every wait is bounded, so a child that hangs
// cannot stall the suite, and a child still running when its handle goes, or when the test process
// ends however it ends (MOXTiedFork.h), is killed.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a finished child left behind.
struct MOXChildRun {
  int exitCode = -1;  // its exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Children started behind a gate (MOXChildProcess::HeldBy) wait, before their program runs, until
// the gate opens, so that they start together. The gate opens at the latest when it goes.
class MOXChildGate {
 public:
  MOXChildGate();
  ~MOXChildGate() { Open(); }
  MOXChildGate(const MOXChildGate&) = delete;
  MOXChildGate& operator=(const MOXChildGate&) = delete;
  void Open();

 private:
  friend class MOXChildProcess;
  int mEnds[2] = {-1, -1};
};

// A started child: the test's ends of its pipes. Move-only.
class MOXRunningChild {
 public:
  MOXRunningChild(pid_t iPid, int iInput, int iOutput, int iError);
  ~MOXRunningChild();
  MOXRunningChild(MOXRunningChild&& ioOther) noexcept;
  MOXRunningChild& operator=(MOXRunningChild&&) = delete;
  MOXRunningChild(const MOXRunningChild&) = delete;
  MOXRunningChild& operator=(const MOXRunningChild&) = delete;

  pid_t Pid() const noexcept { return mPid; }
  // The next line of standard output without its line end; what is left when the output ends or
  // iPatience has passed.
  std::string ReadLine(std::chrono::milliseconds iPatience = kPatience);
  void Signal(int iSignal);
  // Feeds iInput to standard input, reads both outputs to their end and waits for the exit; the
  // child is killed when that takes longer than kPatience.
  MOXChildRun Finish(const std::string& iInput = "");
  // Sends iSignal and waits up to iPatience for the exit. The exit status, or -1 when the child
  // ended by a signal, had to be killed, or was no longer running.
  int Stop(int iSignal, std::chrono::milliseconds iPatience = std::chrono::seconds(30));
  // Standard input is a terminal: it stays open until the exit, after any input was fed (a terminal
  // whose other side is closed is no terminal any more).
  void HoldInputOpen() { mHoldInput = true; }

  static constexpr std::chrono::milliseconds kPatience{120'000};

 private:
  pid_t mPid;
  int mInput;
  int mOutput;
  int mError;
  std::string mPending;  // output read past the last line handed out
  bool mFinished = false;
  bool mHoldInput = false;
};

class MOXChildProcess {
 public:
  // Where one of the child's standard streams goes.
  enum class Stream {
    Pipe,        // to or from the test
    Inherit,     // the test's own
    Null,        // /dev/null
    WithOutput,  // standard error only: into standard output
  };
  // A stream: where it goes, or the two ends of a channel the caller opened (a pseudo-terminal),
  // the child's and the test's, which Start takes over.
  struct Channel {
    Channel(Stream iKind = Stream::Pipe) : kind(iKind) {}
    static Channel Given(int iChildEnd, int iTestEnd);
    Stream kind;
    int childEnd = -1;
    int testEnd = -1;
  };

  // iProgram: a path, or a name looked up on PATH.
  explicit MOXChildProcess(std::string iProgram, std::vector<std::string> iArguments = {});
  // A program of the build: in $MOX_BINARY_DIR, else in the folder the tests were built for.
  static std::filesystem::path BuiltProgram(const std::string& iName);

  MOXChildProcess& Set(const std::string& iName, const std::string& iValue);
  MOXChildProcess& Unset(const std::string& iName);
  MOXChildProcess& Input(Channel iChannel);
  MOXChildProcess& Output(Channel iChannel);
  MOXChildProcess& Error(Channel iChannel);
  MOXChildProcess& HeldBy(const MOXChildGate& iGate);
  // The child, and what it starts, runs on these processors only (a benchmark gives each part
  // processors of its own). Children are forked on a thread of their own, so they do not take the
  // starting thread's affinity.
  MOXChildProcess& RunOn(std::vector<int> iProcessors);

  // Throws std::runtime_error when no pipe or process can be made; a program that cannot be run
  // ends with exit status 127.
  MOXRunningChild Start();
  MOXChildRun Run(const std::string& iInput = "") { return Start().Finish(iInput); }

 private:
  std::string mProgram;
  std::vector<std::string> mArguments;
  std::map<std::string, std::optional<std::string>> mEnvironment;
  Channel mStreams[3] = {Stream::Pipe, Stream::Pipe, Stream::Pipe};
  int mGate = -1;
  int mGateOpener = -1;
  std::vector<int> mProcessors;  // empty: the forking thread's
};
