#pragma once
// Children that a test starts die with the test process however it ends (a crash, SIGKILL, an exit
// that skipped their handles), so that none lives on holding the test's output open or its port.
// The kernel sends a child its parent-death signal when the *thread* that forked it ends, not its
// process: every such child is forked on one thread that lives as long as the process.
#include <sys/types.h>

#include <functional>

// Forks on that thread. The child is armed with iDeathSignal, then runs iInChild, which must end in
// exec or _exit and make only calls that are safe between fork and exec. The child's id, or -1 with
// errno set when no process could be made.
pid_t MOXForkTiedToTest(int iDeathSignal, const std::function<void()>& iInChild);

// In a child of MOXForkTiedToTest, after a change of user (which disarms the signal): arms it again.
// False when the test has ended already.
bool MOXTieToTest(int iDeathSignal);
