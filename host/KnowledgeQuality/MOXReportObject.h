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

  // True when this tuple holds exactly these objects (the same pointers, in order) with this status,
  // so that recording it again may keep this one.
  bool Holds(const MOXListValMOXICkeObject_var& iObjects, int iStatus) const noexcept;

 private:
  MOXReportObject(const MOXListValMOXICkeObject_var& iObjects, int iStatus)
      : mObjects(iObjects), mFirst(iObjects.Size() > 0 ? iObjects[1].get() : nullptr), mStatus(iStatus) {}

  MOXListValMOXICkeObject_var mObjects;
  // The first object, held by mObjects: a tuple is mostly asked about its first object, which is then
  // read beside the count instead of from the list's own memory.
  MOXICkeObject* mFirst;
  int mStatus;
};
