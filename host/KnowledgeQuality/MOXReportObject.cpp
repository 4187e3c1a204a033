#include "MOXReportObject.h"

MOXIReportObject_var MOXReportObject::Make(const MOXListValMOXICkeObject_var& iObjects, int iStatus) {
  return MOXIReportObject_var::Adopt(new MOXReportObject(iObjects, iStatus));
}

MOXBaseUnknown_var MOXReportObject::GetObjectAt(int iIndex) {
  if (iIndex < 1 || iIndex > mObjects.Size()) return {};
  return MOXBaseUnknown_var(mObjects[iIndex]);
}

bool MOXReportObject::Holds(const MOXListValMOXICkeObject_var& iObjects, int iStatus) const noexcept {
  if (iStatus != mStatus || iObjects.Size() != mObjects.Size()) return false;
  auto mine = mObjects.begin();
  for (const MOXICkeObject_var& object : iObjects)
    if ((mine++)->get() != object.get()) return false;
  return true;
}
