#pragma once
#include "MOXKnowledgeQualityInterface.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIInstance, 0x01);

// A PLM object loaded in the host: a reference, or an instance of one.
class MOXHOST_API MOXIInstance : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIInstance)
  // The object's display name (its "PLM_ExternalID", or its physical id when it has none).
  virtual MOXResult GetLabel(MOXUnicodeString& oLabel) = 0;
  // Its PLM type, for instance "PLMCoreReference" or "PLMCoreInstance".
  virtual MOXResult GetPLMType(MOXUnicodeString& oType) = 0;
};

using MOXIInstance_var = MOXVar<MOXIInstance>;
