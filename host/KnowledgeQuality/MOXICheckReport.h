#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXICkeObject.h"
#include "MOXIReportObject.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXICheckReport, 0x09);

// The report side of a check: the tuples it recorded, by status.
class MOXHOST_API MOXICheckReport : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXICheckReport)
  // A check keeps one tuple per first object and status: recording another for them replaces it (a
  // new run judges anew). GetTuples appends to oTuples the tuple of that status whose first object is
  // the first object of the latest tuple recorded on this check (the one a caller has just added),
  // if there is one; so a caller looking its own tuple up reads one entry, however many objects the
  // check has judged and however often.
  virtual MOXResult GetTuples(int iStatus, MOXListVal<MOXIReportObject_var>& oTuples) = 0;
  virtual MOXResult AddFailedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
  virtual MOXResult AddPassedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
  virtual MOXResult AddOtherTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) = 0;
};

using MOXICheckReport_var = MOXVar<MOXICheckReport>;
