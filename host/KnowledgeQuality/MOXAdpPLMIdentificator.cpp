/*
 * Allocates an identificator and returns it in a handle that adopts it.
 */
#include "MOXAdpPLMIdentificator.h"

MOXIAdpPLMIdentificator_var MOXAdpPLMIdentificator::Make(const MOXUnicodeString& iPhysicalId) {
  return MOXIAdpPLMIdentificator_var::Adopt(new MOXAdpPLMIdentificator(iPhysicalId));
}
