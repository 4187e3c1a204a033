#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXICheck, 0x05);

// A check of a quality profile.
class MOXHOST_API MOXICheck : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXICheck)
  virtual MOXUnicodeString GetName() = 0;
};

using MOXICheck_var = MOXVar<MOXICheck>;
