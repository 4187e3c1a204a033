#pragma once
#include "MOXBaseUnknown.h"
#include "MOXListVal.h"
#include "MOXUnicodeString.h"
#include "MOXVar.h"
#include "MOXICkeObject.h"
#include "MOXIReportObject.h"
MOX_DEFINE_IID(IID_MOXICheckReport, 0x6d6f7809, 0x4b51, 0x0001, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09);

// The report side of a check: the tuples it recorded, by status.
class MOXHOST_API MOXICheckReport : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXICheckReport)
  // Appends the tuples of that status, in the order they were recorded, to oTuples.
  virtual MOXResult GetTuples(int iStatus, MOXListVal<MOXIReportObject_var>& oTuples) = 0;
  virtual MOXResult AddFailedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
  virtual MOXResult AddPassedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
  virtual MOXResult AddOtherTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
};

using MOXICheckReport_var = MOXVar<MOXICheckReport>;
