#include "MOXTiedFork.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The test process that forks: what a child compares its parent with. Written before each fork, on
// the forking thread, so each child's copy holds its own parent.
pid_t sForkingTest = -1;

// The thread that forks every tied child, for the life of the process: never joined, never freed
// (it must outlive every other thread and every static that holds a child).
class ForkingThread {
 public:
  // The thread of this process; a process forked from a test (a death test) gets one of its own,
  // since a fork copies only the thread that called it.
  static ForkingThread& OfThisProcess() {
    static std::mutex made;
    static ForkingThread* current = nullptr;
    const std::lock_guard<std::mutex> lock(made);
    if (!current || current->mProcess != ::getpid()) current = new ForkingThread;
    return *current;
  }

  pid_t Fork(int iDeathSignal, const std::function<void()>& iInChild) {
    const std::lock_guard<std::mutex> oneAtATime(mCallers);
    Job job{iDeathSignal, &iInChild};
    // The child blocks what its caller blocks, as if the caller had forked it.
    pthread_sigmask(SIG_SETMASK, nullptr, &job.blocked);
    std::unique_lock<std::mutex> lock(mMutex);
    mJob = &job;
    mWake.notify_one();
    mDone.wait(lock, [&job] { return job.done; });
    errno = job.error;
    return job.pid;
  }

 private:
  struct Job {
    int deathSignal;
    const std::function<void()>* inChild;
    sigset_t blocked{};
    pid_t pid = -1;
    int error = 0;
    bool done = false;
  };

  ForkingThread() : mProcess(::getpid()) { std::thread([this] { Serve(); }).detach(); }

  void Serve() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait(lock, [this] { return mJob != nullptr; });
      Job& job = *mJob;
      mJob = nullptr;
      lock.unlock();
      sForkingTest = ::getpid();
      job.pid = ::fork();
      if (job.pid == 0) {
        sigprocmask(SIG_SETMASK, &job.blocked, nullptr);
        if (!MOXTieToTest(job.deathSignal)) ::_exit(126);
        (*job.inChild)();
        ::_exit(127);
      }
      job.error = job.pid < 0 ? errno : 0;
      lock.lock();
      job.done = true;
      mDone.notify_all();
    }
  }

  const pid_t mProcess;
  std::mutex mCallers;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::condition_variable mDone;
  Job* mJob = nullptr;
};

}  // namespace

pid_t MOXForkTiedToTest(int iDeathSignal, const std::function<void()>& iInChild) {
  return ForkingThread::OfThisProcess().Fork(iDeathSignal, iInChild);
}

bool MOXTieToTest(int iDeathSignal) {
  // Armed first, then checked: a test that ended in between has made another process the parent.
  return ::prctl(PR_SET_PDEATHSIG, iDeathSignal) == 0 && ::getppid() == sForkingTest;
}
