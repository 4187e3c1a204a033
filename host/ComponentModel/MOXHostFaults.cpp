/*
 * Holds the failures that a test asks for, which MOXInstantiateComponent and
 * MOXBaseUnknown::operator new query on their normal paths. Creation faults are shared by all
 * threads under a mutex and last until they are cleared, whereas allocation failures are counted
 * per thread and used up one by one.
 */
#include "MOXHostFaults.h"
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct CreationFaults {
  std::mutex mutex;
  std::unordered_map<std::string, MOXCreationFault> byName;
};

// Never freed: components may be created while other static objects are being destroyed.
CreationFaults& Faults() {
  static CreationFaults* faults = new CreationFaults;
  return *faults;
}

thread_local int tAllocationFailures = 0;

}  // namespace

void MOXHostFaults::SetCreationFault(const char* iComponentName, MOXCreationFault iFault) {
  if (!iComponentName) return;
  CreationFaults& faults = Faults();
  std::lock_guard lock(faults.mutex);
  // None is stored as absence, which CreationFault reads back as None.
  if (iFault == MOXCreationFault::None)
    faults.byName.erase(iComponentName);
  else
    faults.byName[iComponentName] = iFault;
}

void MOXHostFaults::FailNextAllocations(int iCount) { tAllocationFailures = iCount > 0 ? iCount : 0; }

void MOXHostFaults::ClearAll() {
  CreationFaults& faults = Faults();
  {
    std::lock_guard lock(faults.mutex);
    faults.byName.clear();
  }
  // Resets the calling thread's counter only; other threads keep theirs.
  tAllocationFailures = 0;
}

MOXCreationFault MOXHostFaults::CreationFault(const char* iComponentName) {
  if (!iComponentName) return MOXCreationFault::None;
  CreationFaults& faults = Faults();
  std::lock_guard lock(faults.mutex);
  const auto found = faults.byName.find(iComponentName);
  return found == faults.byName.end() ? MOXCreationFault::None : found->second;
}

bool MOXHostFaults::ConsumeAllocationFailure() {
  if (tAllocationFailures <= 0) return false;
  --tAllocationFailures;
  return true;
}
