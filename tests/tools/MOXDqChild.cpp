/*
 * Ties a running child to its scratch folder: the destructor body stops the process before
 * mScratch is destroyed.
 */
#include "MOXDqChild.h"

#include <signal.h>

#include <utility>

#include "MOXDqProcess.h"

MOXDqChild::MOXDqChild(MOXRunningChild&& ioChild, std::unique_ptr<MOXDqScratch> iScratch)
    : MOXRunningChild(std::move(ioChild)), mScratch(std::move(iScratch)) {}

MOXDqChild::~MOXDqChild() { Stop(SIGKILL); }
