#pragma once
#include "MOXICkeObject.h"
#include "MOXIReportObject.h"
#include "MOXImplementation.h"

// One tuple of a check report: the objects the check judged and its status.
class MOXHOST_API MOXReportObject final : public MOXImplementation<MOXIReportObject> {
 public:
  // Null when memory cannot be had.
  static MOXIReportObject_var Make(const MOXListValMOXICkeObject_var& iObjects, int iStatus);

  MOXBaseUnknown_var GetObjectAt(int iIndex) override;
  int GetStatus() override { return mStatus; }

 private:
  MOXReportObject(const MOXListValMOXICkeObject_var& iObjects, int iStatus) : mObjects(iObjects), mStatus(iStatus) {}

  MOXListValMOXICkeObject_var mObjects;
  int mStatus;
};
