#include "MOXReportObject.h"

MOXIReportObject_var MOXReportObject::Make(const MOXListValMOXICkeObject_var& iObjects, int iStatus) {
  return MOXIReportObject_var::Adopt(new MOXReportObject(iObjects, iStatus));
}

MOXBaseUnknown_var MOXReportObject::GetObjectAt(int iIndex) {
  if (iIndex < 1 || iIndex > mObjects.Size()) return {};
  return MOXBaseUnknown_var(mObjects[iIndex]);
}
