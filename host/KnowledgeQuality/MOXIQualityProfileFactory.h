#pragma once
#include "MOXKnowledgeQualityInterface.h"
#include "MOXIAdpPLMIdentificator.h"

MOX_DEFINE_KNOWLEDGE_QUALITY_IID(IID_MOXIQualityProfileFactory, 0x0e);

// Loads the quality profiles stored in the current session.
class MOXHOST_API MOXIQualityProfileFactory : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIQualityProfileFactory)
  // MOX_E_FAIL when the identificator is null or names no stored profile; oProfile then stays as it was.
  virtual MOXResult LoadProfile(const MOXIAdpPLMIdentificator_var& iIdentificator, bool iLoad, MOXBaseUnknown_var& oProfile) = 0;
};

using MOXIQualityProfileFactory_var = MOXVar<MOXIQualityProfileFactory>;
