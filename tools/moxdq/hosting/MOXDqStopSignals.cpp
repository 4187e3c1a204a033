/*
 * Keeps both signals pending instead of letting them end the process, so one that arrives before
 * Wait is still there for sigwait to take.
 */
#include "MOXDqStopSignals.h"

#include <pthread.h>

MOXDqStopSignals::MOXDqStopSignals() {
  sigemptyset(&mSignals);
  sigaddset(&mSignals, SIGINT);
  sigaddset(&mSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &mSignals, nullptr);
}

MOXDqStopSignals::~MOXDqStopSignals() { pthread_sigmask(SIG_UNBLOCK, &mSignals, nullptr); }

void MOXDqStopSignals::Wait() const {
  int signal = 0;
  sigwait(&mSignals, &signal);
}
