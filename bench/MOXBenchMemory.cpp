/*
 * Measures a call by running it in a forked child, which trims its heap, notes its resident size,
 * resets the kernel's peak mark and only then makes the call. The growth comes back through a pipe
 * as one number, and the parent reaps the child before judging it.
 */
#include "MOXBenchMemory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when absent.
long long StatusBytes(const char* iField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(iField);
  while (std::getline(status, line)) {
    if (line.compare(0, length, iField) == 0 && line.size() > length && line[length] == ':') {
      // The field is in kB: "VmRSS: 2048 kB" gives 2097152, as stoll skips the blanks and stops at
      // the unit.
      return std::stoll(line.substr(length + 1)) * 1024;
    }
  }
  return -1;
}

// Sets the peak back to the current resident size.
bool ResetPeak() {
  std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (!file) return false;
  const bool done = std::fputs("5", file) >= 0;
  // The text is buffered, so a refused write may show only at fclose.
  return std::fclose(file) == 0 && done;
}

}  // namespace

double MOXBenchMemory::PeakAbove(const std::function<void()>& iCall) {
  int channel[2];
  if (!iCall || pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return -1;
  }
  if (child == 0) {
    close(channel[0]);
    malloc_trim(0);  // freed memory that stayed resident would hide what the call needs
    long long peak = -1;
    const long long before = StatusBytes("VmRSS");
    if (ResetPeak() && before >= 0) {
      iCall();
      const long long high = StatusBytes("VmHWM");
      if (high >= 0) peak = high > before ? high - before : 0;
    }
    const ssize_t written = write(channel[1], &peak, sizeof peak);
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(written == sizeof peak ? 0 : 1);
  }
  // With this end left open, read would never see end of file if the child died without writing.
  close(channel[1]);
  long long peak = -1;
  const ssize_t got = read(channel[0], &peak, sizeof peak);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof peak || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(peak);
}
