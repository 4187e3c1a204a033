/*
 * Implements the objects of a product structure, in which references aggregate instances and each
 * aggregated instance leads on to another reference. Aggregate is the step that links them: it
 * keeps the instance list, the index by id, the two links of the instance and the instantiation
 * count in agreement, and the destructor undoes the links and the count. Contains follows the same
 * links downwards, and Aggregate relies on it to keep the structure free of cycles.
 */
#include "MOXPLMObject.h"
#include "MOXExactClass.h"
#include <atomic>
#include <unordered_set>

namespace {
std::uint64_t NextSerial() noexcept {
  static std::atomic<std::uint64_t> next{0};
  // Relaxed order is enough: the counter only has to give distinct, rising numbers and guards no
  // other data.
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

MOXVar<MOXPLMObject> MOXPLMObject::Make(Kind iKind, const MOXUnicodeString& iPhysicalId) {
  return MOXVar<MOXPLMObject>::Adopt(new MOXPLMObject(iKind, iPhysicalId));
}

MOXPLMObject::MOXPLMObject(Kind iKind, MOXUnicodeString iPhysicalId)
    : mKind(iKind), mSerial(NextSerial()), mPhysicalId(std::move(iPhysicalId)) {}

MOXPLMObject* MOXPLMObject::From(MOXBaseUnknown* iObject) noexcept { return MOXExactClass<MOXPLMObject>(iObject); }

MOXPLMObject::~MOXPLMObject() {
  for (MOXVar<MOXPLMObject>& instance : mInstances) {
    instance->mAggregating = nullptr;
    // The instance leaves the structure, so its reference counts one less; a count going from 1 to
    // 0 makes that reference top level again.
    if (instance->mInstantiated) --instance->mInstantiated->mInstantiationCount;
  }
  // What this object holds may be its last owner's, down a structure as deep as its file is long:
  // the first destructor on the stack lets go of everything in a loop, and the destructors that its
  // releases run hand their objects to that loop instead of releasing them in turn.
  thread_local std::vector<MOXVar<MOXPLMObject>>* releasing = nullptr;
  std::vector<MOXVar<MOXPLMObject>> own;
  std::vector<MOXVar<MOXPLMObject>>& pending = releasing ? *releasing : own;
  for (MOXVar<MOXPLMObject>& instance : mInstances) pending.push_back(std::move(instance));
  if (mInstantiated) pending.push_back(std::move(mInstantiated));
  if (releasing) return;
  releasing = &own;
  while (!own.empty()) {
    // Taken out of the list before the release, because the destructors it runs may push onto own
    // and move its elements.
    MOXVar<MOXPLMObject> next = std::move(own.back());
    own.pop_back();
    next.reset();
  }
  releasing = nullptr;
}

MOXResult MOXPLMObject::GetLabel(MOXUnicodeString& oLabel) {
  const MOXUnicodeString* externalId = FindAttribute("PLM_ExternalID");
  // A missing or empty external id falls back to the physical id.
  oLabel = externalId && !externalId->IsEmpty() ? *externalId : mPhysicalId;
  return MOX_S_OK;
}

MOXResult MOXPLMObject::GetPLMType(MOXUnicodeString& oType) {
  oType = PLMType();
  return MOX_S_OK;
}

MOXResult MOXPLMObject::GetAttributeText(const MOXUnicodeString& iName, MOXUnicodeString& oText) {
  const MOXUnicodeString* value = FindAttribute(iName);
  if (!value) return MOX_E_FAIL;
  oText = *value;
  return MOX_S_OK;
}

void MOXPLMObject::SetAttribute(const MOXUnicodeString& iName, const MOXUnicodeString& iValue) {
  mAttributes[iName] = iValue;
}

const MOXUnicodeString* MOXPLMObject::FindAttribute(const MOXUnicodeString& iName) const {
  const auto found = mAttributes.find(iName);
  // The pointer stays good while the attribute exists: a later SetAttribute of the same name
  // changes the text it points to.
  return found == mAttributes.end() ? nullptr : &found->second;
}

MOXPLMObject* MOXPLMObject::InstanceNamed(std::string_view iPhysicalId) const {
  // The index works with places in mInstances; the lambda turns a place back into the id found
  // there.
  const std::uint32_t at =
      mInstanceIndex.Find(iPhysicalId, [this](std::uint32_t i) { return mInstances[i]->mPhysicalId.View(); });
  return at == MOXFlatNameIndex::kAbsent ? nullptr : mInstances[at].get();
}

MOXPLMObject* MOXPLMObject::FindChild(const MOXUnicodeString& iPhysicalId) const {
  const MOXPLMObject* reference = IsReference() ? this : mInstantiated.get();
  if (!reference) return nullptr;
  return reference->InstanceNamed(iPhysicalId.View());
}

bool MOXPLMObject::Contains(const MOXPLMObject* iOther) const {
  // A reference that nothing instantiates lies below nothing: building a structure from the top down
  // asks only this.
  if (iOther == this) return true;
  // Such a reference could only be found as the start of the walk, which the line above has ruled
  // out.
  if (iOther && iOther->IsReference() && iOther->mInstantiationCount == 0) return false;
  // Shared sub-assemblies make the structure a graph: visit each reference once.
  std::vector<const MOXPLMObject*> pending{this};
  std::unordered_set<const MOXPLMObject*> seen;
  while (!pending.empty()) {
    const MOXPLMObject* object = pending.back();
    pending.pop_back();
    if (object == iOther) return true;
    const MOXPLMObject* reference = object->IsReference() ? object : object->mInstantiated.get();
    // With A holding an instance of B and B one of C, A.Contains(C) goes from A through the first
    // instance to B, then through the second to C.
    if (!reference || !seen.insert(reference).second) continue;
    if (reference == iOther) return true;
    for (const MOXVar<MOXPLMObject>& instance : reference->mInstances) pending.push_back(instance.get());
  }
  return false;
}

MOXResult MOXPLMObject::Aggregate(const MOXVar<MOXPLMObject>& iInstance, const MOXVar<MOXPLMObject>& iReference) {
  if (!IsReference() || !iInstance || iInstance->IsReference() || iInstance->mInstantiated || !iReference ||
      !iReference->IsReference())
    return MOX_E_FAIL;
  // If iReference already has this reference below it, or is this reference, the new link would
  // close a loop.
  if (InstanceNamed(iInstance->mPhysicalId.View()) || iReference->Contains(this)) return MOX_E_FAIL;
  // Added before the index entry, since the index reads the id through mInstances; if the
  // insertion throws, the entry is taken back and the instance is still unlinked.
  mInstances.push_back(iInstance);
  try {
    mInstanceIndex.Insert(iInstance->mPhysicalId.View(), static_cast<std::uint32_t>(mInstances.size() - 1),
                          [this](std::uint32_t i) { return mInstances[i]->mPhysicalId.View(); });
  } catch (...) {
    mInstances.pop_back();
    throw;
  }
  iInstance->mInstantiated = iReference;
  iInstance->mAggregating = this;
  ++iReference->mInstantiationCount;
  return MOX_S_OK;
}
