/*
 * Keeps a tuple of judged objects with a status, read by an index that starts at 1 and compared by
 * pointer.
 */
#include "MOXReportObject.h"

MOXIReportObject_var MOXReportObject::Make(const MOXListValMOXICkeObject_var& iObjects, int iStatus) {
  return MOXIReportObject_var::Adopt(new MOXReportObject(iObjects, iStatus));
}

MOXBaseUnknown_var MOXReportObject::GetObjectAt(int iIndex) {
  if (iIndex < 1 || iIndex > mObjects.Size()) return {};
  if (iIndex == 1) return MOXBaseUnknown_var(static_cast<MOXBaseUnknown*>(mFirst));
  return MOXBaseUnknown_var(mObjects[iIndex]);
}

bool MOXReportObject::Holds(const MOXListValMOXICkeObject_var& iObjects, int iStatus) const noexcept {
  if (iStatus != mStatus || iObjects.Size() != mObjects.Size()) return false;
  // One object is compared through mFirst, without reading the elements of mObjects; the loop
  // below would give the same answer.
  if (iObjects.Size() == 1) return iObjects.begin()->get() == mFirst;
  auto mine = mObjects.begin();
  for (const MOXICkeObject_var& object : iObjects)
    if ((mine++)->get() != object.get()) return false;
  return true;
}
