/*
 * Measures a benchmark case in a forked child and brings the figures back over a pipe. The child
 * prepares the case, takes the memory peaks, verifies the result and then times both sides round
 * by round through Google Benchmark, whose reporter is replaced by one that keeps the time in
 * memory. The parent reads one fixed-size record, reaps the child and turns the record into a
 * result; a child that dies early becomes an error text instead of ending the whole run.
 */
#include "MOXBenchRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "MOXBenchMemory.h"

namespace {

// Keeps the time per iteration of the runs instead of printing them.
class MOXBenchCapture final : public benchmark::BenchmarkReporter {
 public:
  explicit MOXBenchCapture(bool iWallClock) : mWallClock(iWallClock) {}
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      // The literal 0 is an int, so the first overload wins where skip_message exists; elsewhere
      // it drops out of overload resolution and the long one is taken.
      if (const std::optional<std::string> failure = Failure(run, 0)) {
        error = *failure;
      } else if (run.iterations > 0) {
        // The accumulated time covers all iterations of the run, so the division gives seconds per
        // operation. A later run overwrites an earlier one.
        seconds = (mWallClock ? run.real_accumulated_time : run.cpu_accumulated_time) / static_cast<double>(run.iterations);
      }
    }
  }
  // Stays -1 when no run succeeded, which RunHere leaves out of its minimum.
  double seconds = -1;
  std::string error;

 private:
  // Why a run failed, nothing when it did not: Google Benchmark 1.8 (trixie) calls a failed run
  // skipped, 1.7 (bookworm) errored.
  template <class R>
  static auto Failure(const R& iRun, int) -> decltype(iRun.skip_message, std::optional<std::string>()) {
    if (iRun.skipped) return iRun.skip_message;
    return std::nullopt;
  }
  template <class R>
  static std::optional<std::string> Failure(const R& iRun, long) {
    if (iRun.error_occurred) return iRun.error_message;
    return std::nullopt;
  }

  bool mWallClock;
};

// The fixed part of a result, as it crosses the pipe from the case's process.
struct Wire {
  // Plain arrays only, because the record is copied as raw bytes: a std::string would carry a
  // pointer that means nothing in the parent.
  int ok;
  char error[256];
  double numbers[7];
};

// Moves iSize bytes through iFd with iMove (read or write) until all are moved; false when the
// channel ends or fails first.
template <class Byte, class Move>
bool MoveAll(int iFd, Byte* ioData, std::size_t iSize, Move iMove) {
  while (iSize > 0) {
    const ssize_t n = iMove(iFd, ioData, iSize);
    // A pipe may move fewer bytes than asked, so a short count just continues the loop; 0 is the
    // end of the channel.
    if (n <= 0) return false;
    ioData += n;
    iSize -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int iFd, const void* iData, std::size_t iSize) {
  return MoveAll(iFd, static_cast<const char*>(iData), iSize, ::write);
}

bool ReadAll(int iFd, void* oData, std::size_t iSize) { return MoveAll(iFd, static_cast<char*>(oData), iSize, ::read); }

// The one-minute load average: the machine is shared, and each figure is read beside it.
double LoadNow() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (!file) return -1;
  double load = -1;
  if (std::fscanf(file, "%lf", &load) != 1) load = -1;
  std::fclose(file);
  return load;
}

}  // namespace

double MOXBenchRunner::Time(const std::function<void(benchmark::State&)>& iBody, bool iWallClock,
                           std::string& oError) const {
  MOXBenchCapture capture(iWallClock);
  benchmark::internal::Benchmark* timed =
      benchmark::RegisterBenchmark("case", [&iBody](benchmark::State& ioState) { iBody(ioState); })->MinTime(mMinSeconds);
  // CPU time is the whole process's: work a case hands to other threads is paid for, not hidden.
  if (iWallClock)
    timed->UseRealTime();
  else
    timed->MeasureProcessCPUTime();
  benchmark::RunSpecifiedBenchmarks(&capture);
  // Without this the next call would run this case again, with a lambda whose iBody reference is
  // no longer valid.
  benchmark::ClearRegisteredBenchmarks();
  if (!capture.error.empty()) oError = capture.error;
  return capture.seconds;
}

MOXBenchResult MOXBenchRunner::RunHere(const MOXBenchCase& iCase) const {
  MOXBenchResult result;
  const MOXBenchPair pair = iCase.prepare();
  result.referenceBytes = pair.referenceBytes;
  result.units = pair.units;
  // Memory first, while nothing is warm: buffers kept from one call to the next count too.
  result.oursPeakBytes = MOXBenchMemory::PeakAbove(pair.oursOnce);
  result.anchorPeakBytes = MOXBenchMemory::PeakAbove(pair.anchorOnce);
  // An error here keeps the timing loop from starting and makes the result not ok.
  if (pair.verify) result.error = pair.verify();
  double ours = std::numeric_limits<double>::infinity();
  double anchor = std::numeric_limits<double>::infinity();
  double floorBest = std::numeric_limits<double>::infinity();
  // The case's minimum raises the configured rounds, then its maximum caps them and wins: a
  // minimum of 5 with a maximum of 1 gives one round. A maximum of 0 means no cap.
  int rounds = std::max(mRounds, iCase.minRounds);
  if (iCase.maxRounds > 0) rounds = std::min(rounds, iCase.maxRounds);
  for (int round = 0; round < rounds && result.error.empty(); ++round) {
    // Taking turns within a round lets a slow spell of the machine fall on both sides, not on one
    // alone.
    const double o = Time(pair.ours, iCase.wallClock, result.error);
    const double a = Time(pair.anchor, iCase.wallClock, result.error);
    if (o > 0) ours = std::min(ours, o);
    if (a > 0) anchor = std::min(anchor, a);
    if (pair.floor) {
      const double f = Time(pair.floor, iCase.wallClock, result.error);
      if (f > 0) floorBest = std::min(floorBest, f);
    }
  }
  if (floorBest < std::numeric_limits<double>::infinity()) result.floorSeconds = floorBest;
  // A case that supplies its own peak figures replaces those measured above, and is asked only
  // after the timed rounds.
  if (pair.oursPeakAfter) result.oursPeakBytes = pair.oursPeakAfter();
  if (pair.anchorPeakAfter) result.anchorPeakBytes = pair.anchorPeakAfter();
  result.oursSeconds = ours;
  result.anchorSeconds = anchor;
  result.ok = result.error.empty() && ours < std::numeric_limits<double>::infinity() &&
              anchor < std::numeric_limits<double>::infinity();
  return result;
}

MOXBenchResult MOXBenchRunner::Run(const MOXBenchCase& iCase) const {
  MOXBenchResult result;
  result.load = LoadNow();
  int channel[2];
  if (pipe(channel) != 0) {
    result.error = "no pipe";
    return result;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    result.error = "no fork";
    return result;
  }
  if (child == 0) {
    close(channel[0]);
    // Zeroed, so ok stays 0 if the case throws, and the last byte of error remains a terminator
    // after strncpy copies at most 255 characters.
    Wire wire{};
    try {
      const MOXBenchResult here = RunHere(iCase);
      wire.ok = here.ok ? 1 : 0;
      std::strncpy(wire.error, here.error.c_str(), sizeof wire.error - 1);
      // The order must match the indexes the parent reads below.
      const double numbers[7] = {here.oursSeconds, here.anchorSeconds, here.oursPeakBytes, here.anchorPeakBytes,
                                 here.referenceBytes, here.units, here.floorSeconds};
      std::copy(std::begin(numbers), std::end(numbers), wire.numbers);
    } catch (const std::exception& e) {
      std::strncpy(wire.error, e.what(), sizeof wire.error - 1);
    }
    const bool sent = WriteAll(channel[1], &wire, sizeof wire);
    // Ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent, which would print their text twice.
    _exit(sent ? 0 : 1);
  }
  // The parent's copy of the write end must go first, or the read below would not see the end of
  // the channel when the child dies.
  close(channel[1]);
  Wire wire{};
  const bool got = ReadAll(channel[0], &wire, sizeof wire);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got) {
    result.error = WIFSIGNALED(status) ? "the case's process died of signal " + std::to_string(WTERMSIG(status))
                                       : "the case's process gave no result";
    return result;
  }
  result.ok = wire.ok != 0;
  result.error = wire.error;
  result.oursSeconds = wire.numbers[0];
  result.anchorSeconds = wire.numbers[1];
  result.oursPeakBytes = wire.numbers[2];
  result.anchorPeakBytes = wire.numbers[3];
  result.referenceBytes = wire.numbers[4];
  result.units = wire.numbers[5];
  result.floorSeconds = wire.numbers[6];
  return result;
}
