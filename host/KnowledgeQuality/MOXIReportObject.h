#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIReportObject, 0x04);

// A tuple of a check report: the objects that the check judged and one status (2 failed, 3 passed, 6 other).
class MOXHOST_API MOXIReportObject : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIReportObject)
  // The object at that place (1-based), or a null handle.
  virtual MOXBaseUnknown_var GetObjectAt(int iIndex) = 0;
  virtual int GetStatus() = 0;
};

using MOXIReportObject_var = MOXVar<MOXIReportObject>;
using MOXListValMOXIReportObject_var = MOXListVal<MOXIReportObject_var>;
