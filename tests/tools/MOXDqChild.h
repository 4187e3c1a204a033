#pragma once
#include <memory>

#include "MOXChildProcess.h"

class MOXDqScratch;

// A running moxdq and the scratch folder it was given, which outlives it. Killed when dropped
// unfinished.
class MOXDqChild : public MOXRunningChild {
 public:
  MOXDqChild(MOXRunningChild&& ioChild, std::unique_ptr<MOXDqScratch> iScratch);
  ~MOXDqChild();  // ends the child before its scratch folder goes
  MOXDqChild(const MOXDqChild&) = delete;
  MOXDqChild& operator=(const MOXDqChild&) = delete;

 private:
  std::unique_ptr<MOXDqScratch> mScratch;
};
