/*
 * Interface that carries a physical id, the form in which LoadProfile takes it.
 */
#pragma once
#include "MOXKnowledgeQualityInterface.h"

// Number 0x0d makes the id begin 6d6f780d.
MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIAdpPLMIdentificator, 0x0d);

// The identificator of a stored PLM object.
class MOXHOST_API MOXIAdpPLMIdentificator : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIAdpPLMIdentificator)
  virtual MOXUnicodeString GetPhysicalId() = 0;
};

using MOXIAdpPLMIdentificator_var = MOXVar<MOXIAdpPLMIdentificator>;
