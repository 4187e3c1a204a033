// Started by the trace environment test with a MOX_TRACE of its choosing: writes on channels that
// the setting may or may not name, from several threads, and exits non-zero if capturing misbehaves.
#include <string>
#include <thread>
#include <vector>
#include "MOXTrace.h"

int main() {
  MOXTrace on("MOXTestEnvOn", "", 0, "STDERR", 1024);
  MOXTrace off("MOXTestEnvOff", "", 0, "STDERR", 1024);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&on, &off, t] {
      const std::string line = "env line " + std::to_string(t) + " " + std::string(2000, static_cast<char>('a' + t));
      for (int i = 0; i < 50; ++i) {
        on.TraPutLN(line.c_str());
        off.TraPutLN("must not appear");
      }
    });
  for (std::thread& thread : threads) thread.join();
  MOXTrace::SetEnabled("MOXTestEnvSet", true);
  MOXTrace set("MOXTestEnvSet", "", 0, "STDERR", 1024);
  set.TraPutLN("switched on by the program");
  MOXTrace captured("MOXTestEnvCaptured", "", 0, "STDERR", 1024);
  MOXTraceCapture capture("MOXTestEnvCaptured");
  captured.TraPutLN("captured, not written");
  return capture.Lines() == std::vector<std::string>{"captured, not written"} ? 0 : 3;
}
