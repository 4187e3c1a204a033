/*
 * Interface for reading an attribute value back as text; MOXCkeObjectAttrReadServices::GetValue
 * hands out such values.
 */
#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIValue, 0x02);

// One attribute value.
class MOXHOST_API MOXIValue : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIValue)
  virtual MOXResult GetAsString(MOXUnicodeString& oText) = 0;
};

using MOXIValue_var = MOXVar<MOXIValue>;
