#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "MOXFlatNameIndex.h"
#include "MOXICkeObject.h"
#include "MOXIInstance.h"
#include "MOXImplementation.h"

// A PLM object of a session: a reference, or an instance that a reference aggregates and that
// instantiates another reference. The session holds every object; a reference holds the instances it
// aggregates, an instance holds the reference it instantiates, and the link back to the aggregating
// reference is cleared when that reference goes.
class MOXHOST_API MOXPLMObject final : public MOXImplementation<MOXIInstance, MOXICkeObject> {
 public:
  enum class Kind { Reference, Instance };

  static constexpr const char* kReferenceType = "PLMCoreReference";
  static constexpr const char* kInstanceType = "PLMCoreInstance";

  // Null when memory cannot be had.
  static MOXVar<MOXPLMObject> Make(Kind iKind, const MOXUnicodeString& iPhysicalId);
  // The session object behind an interface pointer, or null for an object of any other kind.
  static MOXPLMObject* From(MOXBaseUnknown* iObject) noexcept;

  // MOXIInstance
  MOXResult GetLabel(MOXUnicodeString& oLabel) override;
  MOXResult GetPLMType(MOXUnicodeString& oType) override;
  // MOXICkeObject
  MOXResult GetAttributeText(const MOXUnicodeString& iName, MOXUnicodeString& oText) override;

  Kind GetKind() const noexcept { return mKind; }
  // Objects are numbered in the order they are made, across sessions: a session's objects come in
  // the order of its file, which is the order in which results list them, so that indexes keyed by
  // the number keep neighbours together.
  std::uint64_t Serial() const noexcept { return mSerial; }
  bool IsReference() const noexcept { return mKind == Kind::Reference; }
  const MOXUnicodeString& PhysicalId() const noexcept { return mPhysicalId; }
  const char* PLMType() const noexcept { return IsReference() ? kReferenceType : kInstanceType; }

  void SetAttribute(const MOXUnicodeString& iName, const MOXUnicodeString& iValue);
  // The attribute's value, or null when the object has none of that name.
  const MOXUnicodeString* FindAttribute(const MOXUnicodeString& iName) const;

  // For an instance: the reference it instantiates, and the reference that aggregates it (null once
  // that reference is gone). Null for a reference.
  MOXPLMObject* InstantiatedReference() const noexcept { return mInstantiated.get(); }
  MOXPLMObject* AggregatingReference() const noexcept { return mAggregating; }
  // The PLM object behind this one: for an instance, the reference it instantiates; else itself.
  MOXPLMObject* PLMObject() noexcept { return IsReference() ? this : mInstantiated.get(); }

  // For a reference: the instances it aggregates, in the order they were added.
  const std::vector<MOXVar<MOXPLMObject>>& Instances() const noexcept { return mInstances; }
  // The child of that physical id: for a reference among its instances, for an instance among the
  // instances of the reference it instantiates. Null when none matches.
  MOXPLMObject* FindChild(const MOXUnicodeString& iPhysicalId) const;
  // How many instances instantiate this reference.
  int InstantiationCount() const noexcept { return mInstantiationCount; }
  // True when iOther is this object or lies below it in the product structure.
  bool Contains(const MOXPLMObject* iOther) const;

  // Adds an instance under this reference that instantiates iReference. MOX_E_FAIL when this is not
  // a reference, iInstance is not a fresh instance, its id is already used here, or iReference would
  // come to contain itself.
  MOXResult Aggregate(const MOXVar<MOXPLMObject>& iInstance, const MOXVar<MOXPLMObject>& iReference);

  ~MOXPLMObject() override;

 private:
  MOXPLMObject(Kind iKind, MOXUnicodeString iPhysicalId);
  // The instance of that id that this reference aggregates, or null.
  MOXPLMObject* InstanceNamed(std::string_view iPhysicalId) const;

  Kind mKind;
  std::uint64_t mSerial;
  MOXUnicodeString mPhysicalId;
  std::unordered_map<MOXUnicodeString, MOXUnicodeString> mAttributes;
  std::vector<MOXVar<MOXPLMObject>> mInstances;
  MOXFlatNameIndex mInstanceIndex;  // places in mInstances by physical id
  MOXVar<MOXPLMObject> mInstantiated;
  MOXPLMObject* mAggregating = nullptr;
  int mInstantiationCount = 0;
};

using MOXPLMObject_var = MOXVar<MOXPLMObject>;
