// The host's knowledge-quality components are registered by name when the host library loads.
#include "MOXDictionary.h"
#include "MOXKweManageInstance_HierarchyObject.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXQualityProfileFactory.h"

namespace {
// The constructor enters each component in the dictionary under its kComponentName, passing the
// address of its Create function rather than an object.
struct MOXKnowledgeQualityRegistration {
  MOXKnowledgeQualityRegistration() {
    MOXFillDictionary::RegisterFunctionCreation(MOXKweQualityRulesUtilities::kComponentName,
                                                &MOXKweQualityRulesUtilities::Create);
    MOXFillDictionary::RegisterFunctionCreation(MOXKweManageInstance_HierarchyObject::kComponentName,
                                                &MOXKweManageInstance_HierarchyObject::Create);
    MOXFillDictionary::RegisterFunctionCreation(MOXQualityProfileFactory::kComponentName,
                                                &MOXQualityProfileFactory::Create);
  }
};
// Constructing this object during static initialization runs the registrations. They may run
// before globals of other source files are constructed, so a Create function must not be assumed
// callable there.
const MOXKnowledgeQualityRegistration gRegistration;
}  // namespace
