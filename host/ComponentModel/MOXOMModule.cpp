/*
 * Walks a module's registration table during construction, skipping null entries; a null bound
 * runs nothing.
 */
#include "MOXOMModule.h"

MOXOMModule::MOXOMModule(const MOXOMModuleInfo& iInfo) : mName(iInfo.mName ? iInfo.mName : "") {
  if (!iInfo.mBegin || !iInfo.mEnd) return;
  for (const MOXRegistrationFunction* entry = iInfo.mBegin; entry < iInfo.mEnd; ++entry)
    if (*entry) (*entry)();
}
