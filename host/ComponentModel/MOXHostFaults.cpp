#include "MOXHostFaults.h"
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct CreationFaults {
  std::mutex mutex;
  std::unordered_map<std::string, MOXCreationFault> byName;
  // Whether byName holds any: a component made while none is set takes no lock and makes no key.
  std::atomic<bool> any{false};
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
  if (iFault == MOXCreationFault::None)
    faults.byName.erase(iComponentName);
  else
    faults.byName[iComponentName] = iFault;
  faults.any.store(!faults.byName.empty(), std::memory_order_release);
}

void MOXHostFaults::FailNextAllocations(int iCount) { tAllocationFailures = iCount > 0 ? iCount : 0; }

void MOXHostFaults::ClearAll() {
  CreationFaults& faults = Faults();
  {
    std::lock_guard lock(faults.mutex);
    faults.byName.clear();
    faults.any.store(false, std::memory_order_release);
  }
  tAllocationFailures = 0;
}

MOXCreationFault MOXHostFaults::CreationFault(const char* iComponentName) {
  if (!iComponentName) return MOXCreationFault::None;
  CreationFaults& faults = Faults();
  if (!faults.any.load(std::memory_order_acquire)) return MOXCreationFault::None;
  std::lock_guard lock(faults.mutex);
  const auto found = faults.byName.find(iComponentName);
  return found == faults.byName.end() ? MOXCreationFault::None : found->second;
}

bool MOXHostFaults::ConsumeAllocationFailure() {
  if (tAllocationFailures <= 0) return false;
  --tAllocationFailures;
  return true;
}
