#pragma once
#include <memory>
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXImplementation.h"
#include "MOXPLMSession.h"

// Component "MOXKweQualityRulesUtilities": identity and type of the objects of the session that was
// current when it was made.
class MOXHOST_API MOXKweQualityRulesUtilities final : public MOXImplementation<MOXIKweQualityRulesUtilities> {
 public:
  static constexpr const char* kComponentName = "MOXKweQualityRulesUtilities";
  // Creation function registered under the component name; null when memory cannot be had.
  static MOXBaseUnknown* Create();

  // True when the object's PLM type is that type name.
  MOXResult IsInstanceOfType(const MOXIInstance_var& iInstance, const MOXUnicodeString& iTypeName, bool& oIsOfType) override;
  // With a null parent, the session's reference of that physical id; under a reference or an
  // instance, the instance of that id that the reference (or the instantiated reference) aggregates.
  MOXResult FindInstance(const MOXUnicodeString& iId, const MOXIInstance_var& iParent, MOXIInstance_var& oInstance) override;
  MOXResult GetPhysicalId(const MOXIInstance_var& iInstance, MOXUnicodeString& oId) override;
  MOXResult GetPLMObject(const MOXIInstance_var& iInstance, MOXBaseUnknown_var& oObject) override;

 private:
  explicit MOXKweQualityRulesUtilities(std::shared_ptr<MOXPLMSession> iSession) : mSession(std::move(iSession)) {}
  std::shared_ptr<MOXPLMSession> mSession;
};
