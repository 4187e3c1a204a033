#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXICheck.h"
#include "MOXIInstance.h"
#include "MOXIReportObject.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIKweHierarchyObject, 0x0a);

// One node of the instance tree of a quality report.
class MOXHOST_API MOXIKweHierarchyObject : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIKweHierarchyObject)
  virtual MOXIInstance_var GetInstance() = 0;
  virtual MOXResult AddChild(MOXVar<MOXIKweHierarchyObject> iChild) = 0;
  // Attaches a check with the tuple that carries its outcome for this node; the tuple may be null.
  virtual MOXResult AddCheck(const MOXICheck_var& iCheck, const MOXIReportObject_var& iTuple) = 0;

  // For host programs that walk the tree.
  virtual MOXListVal<MOXVar<MOXIKweHierarchyObject>> GetChildren() = 0;
  virtual int GetCheckCount() = 0;
  // Check number iIndex (1-based) and its tuple.
  virtual MOXResult GetCheckAt(int iIndex, MOXICheck_var& oCheck, MOXIReportObject_var& oTuple) = 0;
};

using MOXIKweHierarchyObject_var = MOXVar<MOXIKweHierarchyObject>;
using MOXListValMOXIKweHierarchyObject_var = MOXListVal<MOXIKweHierarchyObject_var>;
