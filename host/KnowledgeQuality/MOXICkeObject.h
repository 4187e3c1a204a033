#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXICkeObject, 0x03);

// The view of a PLM object whose attributes can be read (MOXCkeObjectAttrReadServices).
class MOXHOST_API MOXICkeObject : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXICkeObject)
  // The attribute's value as text; MOX_E_FAIL when the object has no such attribute.
  virtual MOXResult GetAttributeText(const MOXUnicodeString& iName, MOXUnicodeString& oText) = 0;
};

using MOXICkeObject_var = MOXVar<MOXICkeObject>;
using MOXListValMOXICkeObject_var = MOXListVal<MOXICkeObject_var>;
