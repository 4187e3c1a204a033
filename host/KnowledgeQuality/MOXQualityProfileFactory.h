#pragma once
#include <memory>
#include "MOXIQualityProfileFactory.h"
#include "MOXImplementation.h"
#include "MOXPLMSession.h"

// Component "MOXQualityProfileFactory": loads the profiles of the session that was current when it
// was made. Every load of one profile gives the same profile object, with the tuples its checks hold.
class MOXHOST_API MOXQualityProfileFactory final : public MOXImplementation<MOXIQualityProfileFactory> {
 public:
  static constexpr const char* kComponentName = "MOXQualityProfileFactory";
  // Creation function registered under the component name; null when memory cannot be had.
  static MOXBaseUnknown* Create();

  MOXResult LoadProfile(const MOXIAdpPLMIdentificator_var& iIdentificator, bool iLoad, MOXBaseUnknown_var& oProfile) override;

 private:
  explicit MOXQualityProfileFactory(std::shared_ptr<MOXPLMSession> iSession) : mSession(std::move(iSession)) {}
  std::shared_ptr<MOXPLMSession> mSession;
};
