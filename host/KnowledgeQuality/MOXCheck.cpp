#include "MOXCheck.h"
#include <string>
#include "MOXKweCallRecorder.h"
#include "MOXReportObject.h"

MOXVar<MOXCheck> MOXCheck::Make(const MOXUnicodeString& iName) {
  return MOXVar<MOXCheck>::Adopt(new MOXCheck(iName));
}

MOXResult MOXCheck::GetTuples(int iStatus, MOXListVal<MOXIReportObject_var>& oTuples) {
  int count = 0;
  for (const MOXIReportObject_var& tuple : mTuples) {
    if (tuple->GetStatus() != iStatus) continue;
    oTuples.Append(tuple);
    ++count;
  }
  MOX_KWE_RECORD("GetTuples(" + mName.UTF8() + ", " + std::to_string(iStatus) + ") -> " + std::to_string(count));
  return MOX_S_OK;
}

MOXResult MOXCheck::AddTuple(const char* iOperation, const MOXListVal<MOXICkeObject_var>& iObjects, int iStatus) {
  MOX_KWE_RECORD(std::string(iOperation) + "(" + mName.UTF8() + ")");
  MOXIReportObject_var tuple = MOXReportObject::Make(iObjects, iStatus);
  if (!tuple) return MOX_E_OUTOFMEMORY;
  mTuples.push_back(std::move(tuple));
  return MOX_S_OK;
}

MOXResult MOXCheck::AddFailedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddFailedTuple", iObjects, kFailed);
}

MOXResult MOXCheck::AddPassedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddPassedTuple", iObjects, kPassed);
}

MOXResult MOXCheck::AddOtherTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString&) {
  return AddTuple("AddOtherTuple", iObjects, kOther);
}
