#pragma once
#include "MOXIAdpPLMIdentificator.h"
#include "MOXImplementation.h"

// The identificator of a stored object of the session, carrying its physical id.
class MOXHOST_API MOXAdpPLMIdentificator final : public MOXImplementation<MOXIAdpPLMIdentificator> {
 public:
  // Null when memory cannot be had.
  static MOXIAdpPLMIdentificator_var Make(const MOXUnicodeString& iPhysicalId);
  MOXUnicodeString GetPhysicalId() override { return mPhysicalId; }

 private:
  explicit MOXAdpPLMIdentificator(MOXUnicodeString iPhysicalId) : mPhysicalId(std::move(iPhysicalId)) {}
  MOXUnicodeString mPhysicalId;
};
