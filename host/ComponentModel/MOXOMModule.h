#pragma once
#include "MOXHostExport.h"

class MOXOMModule;
using MOXRegistrationFunction = MOXOMModule& (*)();

// Start and end of a module's registration table.
struct MOXOMModuleInfo {
  const char* mName;
  const MOXRegistrationFunction* mBegin;
  const MOXRegistrationFunction* mEnd;
};

// The module object: built at load over the registration table, whose functions it runs once, in order.
class MOXHOST_API MOXOMModule {
 public:
  explicit MOXOMModule(const MOXOMModuleInfo& iInfo);
  const char* GetName() const noexcept { return mName; }

 private:
  const char* mName;
};
